# Tests of the download and the installer under wine.

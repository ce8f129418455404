# Tests of the saver under wine.

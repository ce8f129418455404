# Tests of the dialog under wine.

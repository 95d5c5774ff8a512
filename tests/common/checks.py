"""The checks of the Python test scripts: each one counted, a failure printed when it
happens, and at the end the line 'N passed, N failed' and the exit status (1 when any
check failed). A script in a sibling folder of tests/ takes them so:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
    sys.dont_write_bytecode = True  # no cache folder in the sources
    from checks import check, finish
"""
import sys

passed, failed = 0, 0


def check(ok, what):
    """Counts one check; when ok is false, prints what failed."""
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAILED:", what)


def finish():
    """Prints 'N passed, N failed' and ends the script."""
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)

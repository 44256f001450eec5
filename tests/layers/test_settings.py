"""Every test of the build tree has a timeout of its own and runs in the build tree's home.

Run by ctest with the build tree and the longest timeout allowed; reads what ctest itself
knows of the tests (ctest --show-only=json-v1), discovered GoogleTest cases included.
"""
import json
import subprocess
import sys


def main():
    ctest, build, longest, home = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
    out = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                         check=True, timeout=120).stdout
    problems = []
    tests = json.loads(out)["tests"]
    for test in tests:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        timeout = props.get("TIMEOUT")
        if not timeout:
            problems.append("%s: no TIMEOUT (ctest would wait 25 minutes)" % test["name"])
        elif timeout > longest:
            problems.append("%s: TIMEOUT %g, more than %g" % (test["name"], timeout, longest))
        if "HOME=set:" + home not in props.get("ENVIRONMENT_MODIFICATION", []):
            problems.append("%s: runs in the user's home" % test["name"])
    for p in problems:
        print(p)
    print("%d tests, %d without their timeout or home" % (len(tests), len(problems)))
    return 1 if problems or not tests else 0


if __name__ == "__main__":
    sys.exit(main())

"""Every test found in a test binary runs with the whole environment the suite gives it.

Reads the suite as `ctest -N -V` lists it, in the build folder it is run from.
Usage: discovered_tests_environment_test.py CTEST
"""

import re
import subprocess
import sys

CTEST = sys.argv[1]
WANTED = ("TR_ASSETS=", "ALSOFT_DRIVERS=null")
LINE = re.compile(r"^(\d+): (.*)$")


def main():
    listing = subprocess.run([CTEST, "-N", "-V"], capture_output=True, text=True, check=True).stdout
    commands, environments = {}, {}
    for line in listing.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        number, text = match.groups()
        if text.startswith("Test command:"):
            commands[number] = text
            environments[number] = []
        elif text.startswith(" ") and number in environments:
            environments[number].append(text.strip())
    discovered = [n for n, command in commands.items() if "--gtest_filter=" in command]
    if not discovered:
        print("no test binary's tests are listed")
        return 1
    lacking = {}
    for number in discovered:
        absent = [w for w in WANTED if not any(v.startswith(w) for v in environments[number])]
        if absent:
            lacking[number] = absent
    for number, absent in list(lacking.items())[:20]:
        print(f"lacks {', '.join(absent)}: {commands[number]}")
    print(f"{len(lacking)} of {len(discovered)} discovered tests lack a variable")
    return 1 if lacking else 0

if __name__ == "__main__":
    sys.exit(main())

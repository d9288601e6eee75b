#!/usr/bin/env python3
"""Runs tests of the suite as ctest runs them (their command lines, working
folders and environments, from `ctest --show-only=json-v1`) with HOME set to
a fresh folder and nothing else of a desktop (no XDG folders, no session
bus), as an ordinary user's empty environment has it, then holds that
folder to what it held before. The sample is of tests whose tools write into
a home: fish, Qt's test mode, the keeper under Xvfb (dbus-launch).
    home_untouched.py BUILD_DIR TEST_NAME...
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def listing(folder):
    found = []
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            found.append(os.path.relpath(os.path.join(root, name), folder))
    return sorted(found)


def main():
    build, names = os.path.realpath(sys.argv[1]), sys.argv[2:]
    failures = 0
    with tempfile.TemporaryDirectory() as fresh:
        # ctest writes its log into the folder it reads the tests from: a copy
        # of the test lists keeps the log of a ctest running this test whole.
        lists = os.path.join(fresh, "lists")
        for root, _, files in os.walk(build):
            if "CTestTestfile.cmake" in files:
                into = os.path.join(lists, os.path.relpath(root, build))
                os.makedirs(into, exist_ok=True)
                shutil.copy(os.path.join(root, "CTestTestfile.cmake"), into)
        shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=lists, check=True, capture_output=True, text=True)
        tests = {t["name"]: t for t in json.loads(shown.stdout)["tests"]}
        home = os.path.join(fresh, "home")
        os.mkdir(home, 0o700)
        with open(os.path.join(home, "kept"), "w") as kept:
            kept.write("the user's own\n")
        before = listing(home)
        base = {k: v for k, v in os.environ.items() if k in ("PATH", "LANG", "LC_ALL", "LOCPATH", "TMPDIR")}
        base["HOME"] = home
        for name in names:
            if name not in tests:
                print(f"FAIL: the suite has no test {name}")
                failures += 1
                continue
            test = tests[name]
            env = dict(base)
            cwd = build
            for prop in test.get("properties", []):
                if prop["name"] == "ENVIRONMENT":
                    env.update(kv.split("=", 1) for kv in prop["value"])
                elif prop["name"] == "WORKING_DIRECTORY":
                    cwd = prop["value"].replace(lists, build, 1)
            run = subprocess.run(test["command"], cwd=cwd, env=env, capture_output=True, text=True, timeout=150)
            if run.returncode != 0:
                print(f"FAIL: {name} failed ({run.returncode}), so says nothing of the home:\n{run.stdout}{run.stderr}")
                failures += 1
            else:
                print(f"ran {name}")
        after = listing(home)
        if after != before:
            print("FAIL: the tests wrote into the home: " + " ".join(sorted(set(after) - set(before))))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""`kelvo malware` with its default rules against the yara tool with the same
rule files, on a small corpus of known signatures: the EICAR test file and
strings taken from signature-base rules. Both must report the same (rule,
file) pairs, and the rule files that need another scanner's external
variables must be reported as left out.

usage: yara_cross_check.py KELVO RULES_DIR
"""

import json
import os
import subprocess
import sys
import tempfile

EICAR = r"X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*"

# File name -> text, each holding a string a rule of the collection looks for.
SAMPLES = {
    "eicar.sh": EICAR,
    "xz_killswitch.sh": "#!/bin/sh\nexport yolAbejyiejuvnup=Evjtgvsh5okmkAvj\n",
    "portproxy.sh": "#!/bin/sh\nnetsh interface portproxy add v4tov4 listenport=4444 connectaddress=10.0.0.1\n",
    "log4j.sh": "#!/bin/sh\n# FATAL log4j - Message: BadAttributeValueException: x\n",
    "clean.sh": "#!/bin/sh\necho hello\n",
}
EXPECTED_RULES = {
    "BKDR_XZUtil_KillSwitch_CVE_2024_3094_Mar24_1",
    "SUSP_Netsh_PortProxy_Command",
    "SUSP_JDNIExploit_Error_Indicators_Dec21_1",
    "Kelvo_EICAR_Test_File",
}
EXTERNALS = ("filename", "filepath", "extension", "filetype", "owner")


def rule_files(folder):
    for root, _dirs, names in os.walk(folder, followlinks=True):
        for name in names:
            if os.path.splitext(name)[1] in (".yar", ".yara"):
                yield os.path.join(root, name)


def main():
    kelvo, rules = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as corpus:
        for name, text in SAMPLES.items():
            with open(os.path.join(corpus, name), "w") as f:
                f.write(text)

        ran = subprocess.run([kelvo, "malware", corpus, "--json"], capture_output=True, text=True)
        if ran.returncode not in (0, 1):
            print(ran.stderr)
            return 1
        report = json.loads(ran.stdout)
        kelvo_found = {(d["rule"], os.path.basename(d["path"])) for d in report["detections"]}

        left_out = {entry.split(": ", 1)[0] for entry in report["rule_errors"]}
        needs_externals = [e for e in report["rule_errors"] if any(f'"{v}"' in e for v in EXTERNALS)]
        if not needs_externals:
            failures.append("no rule file was reported as needing another scanner's external variables")

        # The same files kelvo kept, each in a namespace of its own file stem.
        kept = [p for p in sorted(rule_files(rules)) if os.path.basename(p) not in left_out]
        args = ["yara", "--no-warnings"]
        for p in kept:
            args.append(os.path.splitext(os.path.basename(p))[0] + ":" + p)
        args.append(corpus)
        ran = subprocess.run(args, capture_output=True, text=True)
        if ran.returncode != 0:
            print(ran.stderr[:2000])
            return 1
        yara_found = set()
        for line in ran.stdout.splitlines():
            rule, _, path = line.partition(" ")
            yara_found.add((rule, os.path.basename(path)))

    if kelvo_found != yara_found:
        failures.append(f"only kelvo: {sorted(kelvo_found - yara_found)}; only yara: {sorted(yara_found - kelvo_found)}")
    missing = EXPECTED_RULES - {rule for rule, _ in kelvo_found}
    if missing:
        failures.append(f"expected rules not matched: {sorted(missing)}")
    if any(name == "clean.sh" for _, name in kelvo_found):
        failures.append("the clean file matched")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(kelvo_found)} matches, {len(kept)} rule files, {len(left_out)} left out")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

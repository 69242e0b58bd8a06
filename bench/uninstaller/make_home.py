"""A fake home for the uninstaller benchmark: 300 app bundles in
~/Applications with 50 to 5,000 files each (mostly empty, one in fifty of
1 KiB), and 5,000 entries in its XDG data, config and cache folders, a
tenth of them named after the installed apps. Kept when already complete.

make_home.py <home>
"""

import os
import sys

home = sys.argv[1]
done = os.path.join(home, ".complete")
if os.path.exists(done):
    sys.exit(0)

PLIST = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
         '<key>CFBundleIdentifier</key><string>com.vendor{i}.app{i}</string>'
         '<key>CFBundleShortVersionString</key><string>1.{i}</string></dict></plist>\n')

apps = os.path.join(home, "Applications")
for i in range(300):
    bundle = os.path.join(apps, f"App {i:03d}.app", "Contents")
    os.makedirs(os.path.join(bundle, "MacOS"), exist_ok=True)
    os.makedirs(os.path.join(bundle, "Resources"), exist_ok=True)
    with open(os.path.join(bundle, "Info.plist"), "w") as f:
        f.write(PLIST.format(i=i))
    program = os.path.join(bundle, "MacOS", f"App {i:03d}")
    with open(program, "w") as f:
        f.write("#!/bin/sh\n")
    os.chmod(program, 0o755)
    files = 50 + (i * 4950) // 299
    for n in range(files):
        folder = os.path.join(bundle, "Resources", f"d{n // 100}")
        if n % 100 == 0:
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"f{n}"), "wb") as f:
            if n % 50 == 0:
                f.write(b"x" * 1024)

places = [os.path.join(home, p) for p in (".local/share", ".config", ".cache")]
for n in range(5000):
    name = f"com.vendor{n % 300}.app{n % 300}" if n % 10 == 0 else f"org.gone{n}.tool{n}"
    path = os.path.join(places[n % 3], name if n % 10 else f"{name}.{n}")
    os.makedirs(path, exist_ok=True)
open(done, "w").close()

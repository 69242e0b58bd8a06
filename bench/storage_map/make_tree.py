"""Writes the storage map's benchmark tree: a root holding "big", a folder of
100,000 entries, and 1,000 folders of 99 files each. The engine keeps files
under 1 MiB out of its node table (they count in their folder's size), so
each of the 100,000 entries of "big" is a folder holding one file: that is
how a folder gets 100,000 children without 100 GB of data. 300,002 entries,
about 1.2 GB: files hold real bytes, since the map counts allocated blocks.

make_tree.py <root>   (does nothing when <root>/.complete-v2 exists)
"""

import os
import shutil
import sys

BLOCK = 4096


def write(path, blocks, chunk=b"k" * BLOCK):
    with open(path, "wb") as f:
        for _ in range(blocks):
            f.write(chunk)


def main(root):
    if os.path.exists(os.path.join(root, ".complete-v2")):
        return
    shutil.rmtree(root, ignore_errors=True)
    big = os.path.join(root, "big")
    os.makedirs(big)
    for i in range(100_000):
        # One block for most; every 16th up to 16 blocks.
        os.mkdir(os.path.join(big, f"f{i}"))
        write(os.path.join(big, f"f{i}", "data"), 1 + ((i * 7919) % 16 if i % 16 == 0 else 0))
    for d in range(1_000):
        folder = os.path.join(root, f"d{d}")
        os.makedirs(folder)
        for i in range(99):
            # The first files of a folder grow with its number, so the
            # folders differ in size at the root.
            write(os.path.join(folder, f"g{i}"), 1 + (d % 37 if i < 4 else 0))
    open(os.path.join(root, ".complete-v2"), "w").close()


if __name__ == "__main__":
    main(sys.argv[1])

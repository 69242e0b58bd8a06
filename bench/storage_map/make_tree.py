"""Writes the storage map's benchmark tree: a root holding "big", a folder of
100,000 files, and 1,000 folders of 99 files each (200,002 entries). Files
hold real bytes, since the map counts allocated blocks; about 1 GB in all.

make_tree.py <root>   (does nothing when <root>/.complete exists)
"""

import os
import sys

BLOCK = 4096


def write(path, blocks, chunk=b"k" * BLOCK):
    with open(path, "wb") as f:
        for _ in range(blocks):
            f.write(chunk)


def main(root):
    if os.path.exists(os.path.join(root, ".complete")):
        return
    big = os.path.join(root, "big")
    os.makedirs(big, exist_ok=True)
    for i in range(100_000):
        # One block for most; every 16th file up to 16 blocks.
        write(os.path.join(big, f"f{i}"), 1 + ((i * 7919) % 16 if i % 16 == 0 else 0))
    for d in range(1_000):
        folder = os.path.join(root, f"d{d}")
        os.makedirs(folder, exist_ok=True)
        for i in range(99):
            # The first files of a folder grow with its number, so the
            # folders differ in size at the root.
            write(os.path.join(folder, f"g{i}"), 1 + (d % 37 if i < 4 else 0))
    open(os.path.join(root, ".complete"), "w").close()


if __name__ == "__main__":
    main(sys.argv[1])

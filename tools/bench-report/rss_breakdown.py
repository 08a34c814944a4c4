#!/usr/bin/env python3
"""Where a process's resident memory is at its peak: runs the command, samples
/proc/PID/smaps every few milliseconds and prints, for the sample with the largest
resident size, the resident kilobytes of each mapping (shared libraries by name, the
heap, anonymous mappings, thread stacks) in descending order.

    tools/bench-report/rss_breakdown.py [--top N] -- COMMAND...
"""

import argparse
import collections
import subprocess
import sys
import time


def sample(pid):
    sizes = collections.Counter()
    name = None
    try:
        with open(f"/proc/{pid}/smaps") as smaps:
            for line in smaps:
                fields = line.split()
                if fields and "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                    path = fields[5] if len(fields) > 5 else "[anonymous]"
                    name = path.rsplit("/", 1)[-1]
                elif fields and fields[0] == "Rss:":
                    sizes[name] += int(fields[1])
    except (FileNotFoundError, ProcessLookupError, PermissionError):
        return None
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--top", type=int, default=15)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    process = subprocess.Popen(args.command, stdout=subprocess.DEVNULL)
    peak = collections.Counter()
    while process.poll() is None:
        sizes = sample(process.pid)
        if sizes and sum(sizes.values()) > sum(peak.values()):
            peak = sizes
        time.sleep(0.005)
    total = sum(peak.values())
    print(f"peak resident size seen: {total / 1024:.1f} MB (sampled; /usr/bin/time's maximum is exact)")
    for name, kb in peak.most_common(args.top):
        print(f"  {kb / 1024:7.1f} MB  {name}")
    rest = total - sum(kb for _, kb in peak.most_common(args.top))
    print(f"  {rest / 1024:7.1f} MB  everything else")
    return process.returncode


if __name__ == "__main__":
    sys.exit(main())

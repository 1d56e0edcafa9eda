"""What the app benchmarks in a window share: runs in fresh folders, each printed, then the medians."""

import os
import statistics
import sys
import tempfile


def medians_in_window(name, runs, one_run, text):
    """Calls one_run(work folder) `runs` times, prints each tuple of figures with `text`, then their medians; the exit
    status, 1 without an X display."""
    if not os.environ.get("DISPLAY"):
        print(f"{name}: no X display; run it under xvfb-run -a", file=sys.stderr)
        return 1
    figures = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory(prefix=f"doz-{name}-") as work:
            figures.append(one_run(work))
        print(text.format(*figures[-1]), flush=True)
    print("median: " + text.format(*(statistics.median(f[i] for f in figures) for i in range(len(figures[0])))))
    return 0

#!/usr/bin/env python3
"""Prints one table of the performance figures from the benchmarks' JSON output.

Each row is a figure, the baseline measured in the same run, their ratio and the goal.
Usage: report.py RESULTS_DIR (holding NAME.json for each benchmark program NAME).
"""
import json
import pathlib
import statistics
import sys

# label, program, figure, baseline (None: an absolute figure), goal
ROWS = [
    ("P1 link round trip, log reader listening", "link_bench",
     "BM_LinkRoundTripWithLogReader", "BM_RawSocketRoundTrip", "<= 1.3x"),
    ("P1 link round trip, no log daemon", "link_bench",
     "BM_LinkRoundTrip", "BM_RawSocketRoundTrip", "<= 1.3x"),
    ("P2 read a new 720p frame", "video_bench",
     "BM_ReadNew720pFrame", "BM_Memcpy720pFrame", "<= 1.1x"),
    ("P3 window, 4 tiles: main thread ms/shown frame", "video_window_bench",
     "BM_VideoWindowFourTiles:main_ms_per_frame",
     "BM_VideoWindowFourTiles:libyuv_ms_per_frame", "<= 1x"),
    ("P3 window, 4 tiles: process ms/shown frame", "video_window_bench",
     "BM_VideoWindowFourTiles:process_ms_per_frame",
     "BM_VideoWindowFourTiles:libyuv_ms_per_frame", "<= 2x"),
    ("P3 window, 4 tiles: draws/s per tile", "video_window_bench",
     "BM_VideoWindowFourTiles:draws_per_s_per_tile", None, "15"),
    ("P3 window, 4 tiles: CPU % of a core", "video_window_bench",
     "BM_VideoWindowFourTiles:cpu_percent", None, ""),
    ("P3 window: RSS MB before the video", "video_window_bench",
     "BM_VideoWindowFourTiles:rss_idle_mb", None, "< 60"),
    ("P3 window: RSS MB with 4 tiles of video", "video_window_bench",
     "BM_VideoWindowFourTiles:rss_video_mb", None, "idle + 3.5"),
    ("P3 one tile's draw alone, 720p", "video_bench",
     "BM_MainThreadPerDisplayed720pFrame", "BM_LibyuvI420ToArgb720p", ""),
    ("P4 idle, nothing shown: CPU % of a core", "idle_bench",
     "BM_IdleNothingShown:cpu_percent", "BM_Baseline_SleepingProcess:cpu_percent", "< 0.5"),
    ("P4 idle, nothing shown: wake-ups/s", "idle_bench",
     "BM_IdleNothingShown:wakeups_per_s", "BM_Baseline_SleepingProcess:wakeups_per_s", ""),
    ("P4 idle, nothing shown: RSS MB", "idle_bench",
     "BM_IdleNothingShown:rss_mb", "BM_Baseline_SleepingProcess:rss_mb", "< 60"),
    ("P4 idle, bar shown: CPU % of a core", "idle_bench",
     "BM_IdleContentBarShown:cpu_percent", "BM_Baseline_SleepingProcess:cpu_percent", "< 0.5"),
    ("P4 idle, bar shown: wake-ups/s", "idle_bench",
     "BM_IdleContentBarShown:wakeups_per_s", "BM_Baseline_SleepingProcess:wakeups_per_s", ""),
    ("P4 idle, bar shown: RSS MB", "idle_bench",
     "BM_IdleContentBarShown:rss_mb", "BM_Baseline_SleepingProcess:rss_mb", "< 60"),
    ("P5 start to listening, ms", "start_bench",
     "BM_StartToListening", "BM_Baseline_BareQtWidgetStart", "< 150 ms"),
    ("P6 picker show to grid, ms", "share_select_bench", "BM_ShowToGrid", None, "< 50 ms"),
    ("P6 20 window pictures, ms", "share_select_bench",
     "BM_Pictures", "BM_PlainGetImage", "< 200 ms"),
    ("P7 picker from outside, first show: grid, ms", "picker_show_bench",
     "BM_FirstShow", None, "< 50 ms"),
    ("P7 first show: grid, worst, ms", "picker_show_bench",
     "BM_FirstShow:grid_max_ms", None, "< 50 ms"),
    ("P7 first show: every picture, ms", "picker_show_bench",
     "BM_FirstShow:pictures_ms", None, "< 200 ms"),
    ("P7 first show: every picture, worst, ms", "picker_show_bench",
     "BM_FirstShow:pictures_max_ms", None, "< 200 ms"),
    ("P7 later shows: grid, ms", "picker_show_bench", "BM_LaterShow", None, "< 50 ms"),
    ("P7 later shows: grid, worst, ms", "picker_show_bench",
     "BM_LaterShow:grid_max_ms", None, "< 50 ms"),
    ("P7 later shows: every picture, ms", "picker_show_bench",
     "BM_LaterShow:pictures_ms", None, "< 200 ms"),
    ("P7 later shows: every picture, worst, ms", "picker_show_bench",
     "BM_LaterShow:pictures_max_ms", None, "< 200 ms"),
]

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(folder):
    results = {}
    for path in pathlib.Path(folder).glob("*.json"):
        try:
            data = json.loads(path.read_text())
        except (OSError, ValueError):
            continue
        for entry in data.get("benchmarks", []):
            if entry.get("run_type") == "aggregate" or "error_occurred" in entry:
                continue
            # "BM_X/iterations:10/manual_time" and the like: the function name identifies it.
            # Repetitions of a case (interleaved with the other cases) each add an entry.
            results.setdefault((path.stem, entry["name"].split("/")[0]), []).append(entry)
    return results


def value(results, program, name):
    """(number, unit) of a benchmark's real time, or of one of its counters (NAME:counter)."""
    name, _, counter = name.partition(":")
    entries = results.get((program, name))
    if not entries:
        return None, ""
    if counter:
        numbers = [e[counter] for e in entries if counter in e]
        return (statistics.median(numbers) if numbers else None), ""
    unit = entries[0].get("time_unit", "ns")
    return statistics.median(e["real_time"] for e in entries), unit


def show(number, unit):
    if number is None:
        return "-"
    return f"{number:.3g} {unit}".strip()


def main():
    results = load(sys.argv[1])
    header = ("figure", "value", "baseline", "ratio", "goal")
    rows = []
    for label, program, figure, baseline, goal in ROWS:
        number, unit = value(results, program, figure)
        base, base_unit = value(results, program, baseline) if baseline else (None, "")
        ratio = "-"
        if number is not None and base:
            ratio = f"{number * UNIT_NS.get(unit, 1) / (base * UNIT_NS.get(base_unit, 1)):.2f}x"
        rows.append((label, show(number, unit), show(base, base_unit), ratio, goal))
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())


if __name__ == "__main__":
    main()

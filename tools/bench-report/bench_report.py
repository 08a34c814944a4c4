#!/usr/bin/env python3
"""One performance report of a build: every benchmark under bench/ and the whole-game
figures (headless and drawn frames per second, level load, peak memory, start-up), run
in one go on a private Xvfb and printed as one Markdown table.

    tools/bench-report/bench_report.py [--build DIR] [--frames N] [--skip-benchmarks]

The build folder (default: build) must hold gorvalix, tools/gorvalix_autopilot, the
generated Data folder and bench/bench_*. Our codecs are set against libavcodec's as
ratios of processor time, both decoders measured in the same benchmark process. Frame
rates are wall-clock figures: run on a quiet machine; the report states the load
average before and after, the processor count and the GL renderer.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The game opens a 960 x 720 window on a 1920 x 1080 display, as on a player's first start.
SCREEN = "1920x1080x24"


def start_xvfb(log_path):
    """A private X server on a display it picks itself; returns (process, ":n")."""
    read_end, write_end = os.pipe()
    with open(log_path, "w") as log:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"],
            stdout=log, stderr=log, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("bench_report: Xvfb did not start")
    return server, ":" + number


def run(command, env, timeout=900, cwd=None):
    result = subprocess.run(command, env=env, cwd=cwd, capture_output=True, text=True, timeout=timeout)
    if result.returncode not in (0, 1):
        sys.stderr.write(result.stdout + result.stderr)
        sys.exit(f"bench_report: {' '.join(map(str, command))} exited with {result.returncode}")
    return result.stdout + result.stderr


def gl_renderer(env):
    out = subprocess.run(["glxinfo", "-B"], env=env, capture_output=True, text=True).stdout
    match = re.search(r"OpenGL renderer string: (.*)", out)
    return match.group(1).strip() if match else "unknown"


def run_benchmarks(build, env, rows):
    """Every bench_* binary, JSON out; codec pairs become ratios."""
    times = {}
    for binary in sorted((build / "bench").glob("bench_*")):
        if not os.access(binary, os.X_OK) or binary.is_dir():
            continue
        out = run([str(binary), "--benchmark_format=json", "--benchmark_min_time=0.5"], env, timeout=1800)
        data = json.loads(out[out.index("{"):out.rindex("}") + 1])
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate":
                continue
            name = b["name"]
            unit = b.get("time_unit", "ns")
            times[name] = b["cpu_time"], unit
            value = f"{b['real_time']:.3g} {unit} (cpu {b['cpu_time']:.3g} {unit})"
            extra = [f"{k} {v:.3g}" for k, v in b.items()
                     if k in ("bytes_per_second", "items_per_second") and isinstance(v, float)]
            counters = [f"{k} {b[k]:.3g}" for k in ("libav_over_ours",) if k in b]
            rows.append((f"{binary.name}: {name}", value + ("; " + ", ".join(extra + counters) if extra or counters else "")))
    for name, (ours, unit) in sorted(times.items()):
        match = re.fullmatch(r"BM_OursDecode/(\w+)", name)
        theirs = times.get(f"BM_LibavDecode/{match.group(1)}") if match else None
        if theirs and theirs[1] == unit and ours > 0:
            rows.append((f"codec {match.group(1)}: libavcodec time / ours", f"{theirs[0] / ours:.2f}"))
    if "BM_CinepakDecode" in times and "BM_LibavCinepakDecode" in times:
        ours, theirs = times["BM_CinepakDecode"][0], times["BM_LibavCinepakDecode"][0]
        rows.append(("codec Cinepak: libavcodec time / ours", f"{theirs / ours:.2f}"))


def autopilot(build, env, frames, *extra):
    out = run([str(build / "tools" / "gorvalix_autopilot"), "--data", str(build / "Data"), "--max-frames",
               str(frames), *extra], env)
    match = re.search(r"load ([\d.]+) s, (\d+) frames per second", out)
    if not match:
        sys.exit("bench_report: no figures from the autopilot:\n" + out)
    return float(match.group(1)), int(match.group(2))


def peak_memory(build, env):
    """Peak resident size of one whole headless game, in MB."""
    out = run(["/usr/bin/time", "-f", "peak %M", str(build / "gorvalix"), "--headless", "--data",
               str(build / "Data")], env)
    return int(re.search(r"peak (\d+)", out).group(1)) / 1024


def startup(build, env, folder):
    """Seconds from starting the binary to its first boot picture and to the title
    screen, each screen skipped with Space as soon as it takes it."""
    trace = folder / "startup.trace"
    trace.unlink(missing_ok=True)
    env = dict(env, GORVALIX_STARTUP_TRACE=str(trace), XDG_CONFIG_HOME=str(folder / "config"),
               GORVALIX_DATA=str(build / "Data"))
    shutil.rmtree(folder / "config", ignore_errors=True)
    started = time.time_ns()
    game = subprocess.Popen([str(build / "gorvalix")], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    marks = {}
    window = None
    deadline = time.time() + 60
    try:
        while "title shown" not in marks and time.time() < deadline and game.poll() is None:
            if trace.exists():
                for line in trace.read_text().splitlines():
                    event, _, stamp = line.rpartition(" ")
                    marks.setdefault(event, (int(stamp) - started) / 1e9)
            if window is None:
                found = subprocess.run(["xdotool", "search", "--name", "^Gorvalix"], env=env,
                                       capture_output=True, text=True).stdout.split()
                window = found[0] if found else None
            if window and "boot slideshow shown" in marks:
                # Held for two frames at least, as a player's press would be.
                subprocess.run(["xdotool", "keydown", "--window", window, "space"], env=env,
                               stderr=subprocess.DEVNULL)
                time.sleep(0.05)
                subprocess.run(["xdotool", "keyup", "--window", window, "space"], env=env,
                               stderr=subprocess.DEVNULL)
            time.sleep(0.03)
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
    return marks


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="build folder (default: build)")
    parser.add_argument("--frames", type=int, default=1800, help="frames of each autopilot game (default 1800)")
    parser.add_argument("--skip-benchmarks", action="store_true", help="only the whole-game figures")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    for needed in ("gorvalix", "tools/gorvalix_autopilot", "Data"):
        if not (build / needed).exists():
            sys.exit(f"bench_report: {build / needed} is missing; build the targets first")

    load_before = os.getloadavg()[0]
    folder = Path(tempfile.mkdtemp(prefix="gorvalix-bench-"))
    server, display = start_xvfb(folder / "xvfb.log")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=str(folder / "config"))
    rows = []
    try:
        renderer = gl_renderer(env)
        load, fps = autopilot(build, env, 20 * args.frames)
        rows.append(("game logic: headless frames per second (autopilot)", f"{fps}"))
        rows.append(("level load", f"{load * 1000:.0f} ms"))
        for size in ("640x480", "960x720"):
            _, fps = autopilot(build, env, args.frames, "--draw", "--window", size)
            rows.append((f"play area drawn at {size.replace('x', ' x ')}: frames per second", f"{fps}"))
        # The same pixels without the renderer's shortcuts: the figure before them.
        _, fps = autopilot(build, env, args.frames, "--draw", "--window", "960x720", "--reference-drawing")
        rows.append(("play area drawn at 960 x 720, reference drawing: frames per second", f"{fps}"))
        rows.append(("peak resident memory of a headless game", f"{peak_memory(build, env):.1f} MB"))
        marks = startup(build, env, folder)
        for label, event in (("start-up: first boot picture on screen", "boot slideshow shown"),
                             ("start-up: title screen on screen, screens skipped", "title shown")):
            rows.append((label, f"{marks[event] * 1000:.0f} ms" if event in marks else "not reached"))
        steps = ", ".join(f"{event} {t * 1000:.0f}" for event, t in sorted(marks.items(), key=lambda m: m[1]))
        rows.append(("start-up steps (ms since start)", steps))
        if not args.skip_benchmarks:
            run_benchmarks(build, env, rows)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)

    print(f"Date {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; {os.cpu_count()} processors; "
          f"GL renderer {renderer}; load average {load_before:.2f} before, {os.getloadavg()[0]:.2f} after")
    print()
    print("| figure | value |")
    print("|---|---|")
    for name, value in rows:
        print(f"| {name} | {value} |")


if __name__ == "__main__":
    main()

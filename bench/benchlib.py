"""What bench/startup, bench/frames, bench/idle and bench/memory share: a virtual display of their own, the
programs to run, and runs measured from outside the process (wall time, CPU time, peak memory)."""
import contextlib
import os
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("RPS_BUILD", os.path.join(ROOT, "build"))
# RPS_GAME names another build of the game, to measure an earlier version the same way.
GAME = os.environ.get("RPS_GAME", os.path.join(BUILD, "rps-duel"))
EMPTY = os.path.join(BUILD, "rps_empty_window")


@contextlib.contextmanager
def virtual_display():
    """An Xvfb display for this run only; yields its name (":N")."""
    for number in range(91, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(
                f"/tmp/.X{number}-lock"):
            break
    else:
        raise SystemExit("no free display number for Xvfb")
    server = subprocess.Popen(
        ["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                break
            time.sleep(0.05)
        yield f":{number}"
    finally:
        server.terminate()
        server.wait()


def environment(display, work):
    """The same environment for the game and the empty program: the display, the dummy sound
    driver unless one is named, and cache and data folders inside `work`."""
    env = dict(os.environ)
    env["DISPLAY"] = display
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env["XDG_CACHE_HOME"] = os.path.join(work, "cache")
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    env.pop("SDL_VIDEODRIVER", None)
    return env


def run(argv, env):
    """Runs a program to its end: (wall seconds, peak resident KiB)."""
    wall, rss, _ = run_to_first_frame(argv, env)
    return wall, rss


def run_to_first_frame(argv, env):
    """Runs a program to its end: (wall seconds, peak resident KiB, seconds from launch to its
    first frame as the program itself reports it, or None). The launch instant goes to the
    program in RPS_REPORT_FIRST_FRAME, on the same clock (CLOCK_MONOTONIC) it reads."""
    env = dict(env)
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        env["RPS_REPORT_FIRST_FRAME"] = str(time.monotonic_ns())
        process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        errors.seek(0)
        text = errors.read().decode(errors="replace")
    if status != 0:
        raise SystemExit(f"{argv[0]} failed with status {status}: {text.strip()}")
    first = None
    for line in text.splitlines():
        if line.startswith("first frame after ") and line.endswith(" ms"):
            first = float(line[len("first frame after "):-len(" ms")]) / 1000
    return wall, usage.ru_maxrss, first


def run_to_first_present(argv, env, said=None):
    """Starts a program in a shown window and ends it (SIGTERM, which SDL turns into a quit) once
    it reports its first present: (seconds from launch to that present as the program reports
    it, peak resident KiB). The launch instant goes to the program in RPS_REPORT_FIRST_FRAME (and
    in RPS_REPORT_STARTUP, when the caller asks for the breakdown by setting it); the lines the
    program wrote until then are added to `said` when one is given."""
    env = dict(env)
    launch = str(time.monotonic_ns())
    env["RPS_REPORT_FIRST_FRAME"] = launch
    if "RPS_REPORT_STARTUP" in env:
        env["RPS_REPORT_STARTUP"] = launch
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    first = None
    said = [] if said is None else said
    for raw in process.stderr:
        line = raw.decode(errors="replace").strip()
        said.append(line)
        if line.startswith("first frame after ") and line.endswith(" ms"):
            first = float(line[len("first frame after "):-len(" ms")]) / 1000
            break
    if process.poll() is None:
        process.terminate()
    process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    if first is None:
        raise SystemExit(f"{argv[0]} reported no first present (status {status}): "
                         + " / ".join(said))
    return first, usage.ru_maxrss


def present_intervals(path):
    """Milliseconds between presents of consecutive loop frames, from a RPS_REPORT_PRESENTS file
    ("FRAME NANOSECONDS" a line); a frame the loop did not draw starts a new run."""
    intervals, last = [], None
    with open(path) as f:
        for line in f:
            frame, at = (int(field) for field in line.split())
            if last is not None and frame == last[0] + 1:
                intervals.append((at - last[1]) / 1e6)
            last = (frame, at)
    return intervals


def percentile(values, share):
    """The value below which `share` of the sorted values lie (nearest rank)."""
    ordered = sorted(values)
    rank = max(0, min(len(ordered) - 1, int(-(-share * len(ordered) // 1)) - 1))
    return ordered[rank]


def load():
    """The 1-minute load average, to give with each figure on a shared machine."""
    return os.getloadavg()[0]


def cpu_seconds(pid):
    """User plus system CPU time a running process has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def median(values):
    return statistics.median(values)


def work_folder():
    return tempfile.TemporaryDirectory(prefix="rps-bench-")

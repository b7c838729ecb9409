#!/usr/bin/env python3
"""The performance table: every figure from one run, with its target beside it.

Run through scripts/bench.sh (it builds the release tree first). Whole-process figures are
min / median / max over several runs; in-process figures come from the Google Benchmark
executables in build/<preset>/bench/. Window figures need an X server: Xvfb servers are
started here, one per window, so runs can go side by side.
"""
import argparse
import contextlib
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def stats(values):
    values = sorted(values)
    return values[0], statistics.median(values), values[-1]


def fmt3(values, unit="", digits=1):
    if not values:
        return "n/a"
    lo, med, hi = stats(values)
    return f"{lo:.{digits}f} / {med:.{digits}f} / {hi:.{digits}f}{unit}"


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = ROOT / "build" / args.preset
        self.sim = self.build / "app" / "velqua-sim"
        self.game = self.build / "app" / "velqua-garden"
        self.benchdir = self.build / "bench"
        self.tmp = Path(tempfile.mkdtemp(prefix="velqua-bench-"))
        self.cpus = args.cpus
        self.rows = []
        self.notes = []
        self.display_base = 70 + os.getpid() % 100 * 3

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def pin(self, cmd):
        return ["taskset", "-c", self.cpus] + cmd if self.cpus else cmd

    def cpu_set(self):
        cpus = set()
        for part in filter(None, self.cpus.split(",")):
            lo, _, hi = part.partition("-")
            cpus.update(range(int(lo), int(hi or lo) + 1))
        return cpus

    @contextlib.contextmanager
    def pinned_here(self):
        """This process on the measured CPUs, so the processes it starts inherit them without
        the start of taskset itself (about 2 ms here) counted in their time."""
        before = os.sched_getaffinity(0)
        if self.cpus:
            os.sched_setaffinity(0, self.cpu_set())
        try:
            yield
        finally:
            os.sched_setaffinity(0, before)

    def row(self, what, now, target):
        self.rows.append((what, now, target))
        print(f"  {what}: {now}   (target {target})", file=sys.stderr, flush=True)

    # ---------------- the headless driver ----------------

    def run_sim(self, data, script_text, extra=(), check=True, inherit_cpus=False):
        script = self.tmp / f"script-{time.monotonic_ns()}.sim"
        script.write_text(script_text)
        cmd = [str(self.sim), "--data", str(data), "--lang", "en", *extra, "--script", str(script)]
        if not inherit_cpus:
            cmd = self.pin(cmd)
        t0 = time.perf_counter()
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        p = subprocess.run(cmd, cwd=self.tmp, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        elapsed = time.perf_counter() - t0
        script.unlink()
        if check and p.returncode != 0:
            raise RuntimeError(f"velqua-sim failed ({p.returncode}): {p.stderr[-2000:]}")
        return elapsed, p, before

    def peak_rss_mib(self, cmd):
        """Peak resident size of one child process, in MiB (read through wait4)."""
        proc = subprocess.Popen(cmd, cwd=self.tmp, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        return usage.ru_maxrss / 1024.0, proc

    def returning_data(self):
        """A data folder of a player who has planted a seed and left (copied for each run)."""
        d = self.tmp / "returning"
        if not d.exists():
            self.run_sim(d, "wait 1.5s\nclick buttonStart\nwait 1s\nclick PopupSelectSeed/btnFree\nwait 3s\n"
                            "click btnCoinTree\nwait 2s\nclick btnMain\nwait 2s\napp quit\n")
        return d

    def fresh_copy(self, src, name):
        dst = self.tmp / name
        shutil.rmtree(dst, ignore_errors=True)
        if src is None:
            dst.mkdir()
        else:
            shutil.copytree(src, dst)
        return dst

    def headless_start(self):
        out = {}
        dump = self.tmp / "first.json"
        for kind in ("returning", "first launch"):
            times = []
            for i in range(self.args.runs):
                src = self.returning_data() if kind == "returning" else None
                data = self.fresh_copy(src, "start")
                with self.pinned_here():
                    elapsed, _, _ = self.run_sim(data, f"dump {dump}\n", inherit_cpus=True)
                times.append(elapsed * 1000)
            out[kind] = times
        self.row("headless start -> first dump, returning / first launch (ms, min/med/max)",
                 f"{fmt3(out['returning'])}  |  {fmt3(out['first launch'])}", "<= 15 / 20 ms")

    def headless_rss(self):
        shot = self.tmp / "one.png"
        screens = (ROOT / "tests" / "e2e" / "screens.sim").read_text()
        res = {}
        for kind, text in (("shot", f"wait 1.5s\nshot {shot}\n"), ("screens", screens)):
            vals = []
            for i in range(max(3, self.args.runs // 3)):
                data = self.fresh_copy(None, "rss")
                script = self.tmp / "rss.sim"
                # Shots of the scenario land in the temporary folder.
                script.write_text(text)
                cmd = self.pin([str(self.sim), "--data", str(data), "--lang", "en", "--script", str(script)])
                mib, proc = self.peak_rss_mib(cmd)
                if proc.returncode != 0:
                    raise RuntimeError(f"velqua-sim failed: {proc.stderr.read()[-2000:]}")
                vals.append(mib)
            res[kind] = vals
        self.row("peak RSS headless, after one screenshot / the screens scenario (MiB, min/med/max)",
                 f"{fmt3(res['shot'])}  |  {fmt3(res['screens'])}", "<= 40 MiB")

    def busiest_frames(self):
        """Per-frame timings of the driver on the heavy moments, drawing at 540x960."""
        script = ("wait 1.5s\nclick buttonStart\nwait 1s\nclick PopupSelectSeed/btnFree\nwait 1s\n"
                  "click btnCoinTree\nwait 1.5s\nmark drag\n"
                  + "".join(f"drag 40 {y} 1040 {y} 24\n" for y in (530, 660, 790, 920, 1050))
                  + "mark settle\nwait 0.3s\nmark coins\nwait 2.2s\nmark -\ndismiss buttonApply\nwait 1s\n"
                  "click btnMain\nwait 1.5s\nmark popup\nclick btnShop\nwait 1s\nmark -\n")
        per = {"drag": [], "coins": [], "popup": []}
        typical = {"drag": [], "coins": [], "popup": []}
        for i in range(self.args.runs):
            data = self.fresh_copy(None, "frames")
            ft = self.tmp / "frames.tsv"
            self.run_sim(data, script, ["--size", "540x960", "--frame-times", str(ft)])
            worst = {}
            each = {}
            for line in ft.read_text().splitlines():
                if line.startswith("#"):
                    continue
                frame, ms, mark = line.split("\t")[:3]
                if mark in per:
                    worst[mark] = max(worst.get(mark, 0.0), float(ms))
                    each.setdefault(mark, []).append(float(ms))
            for k in per:
                if k in worst:
                    per[k].append(worst[k])
                    typical[k].append(statistics.median(each[k]))
        cells = []
        for k in ("drag", "coins", "popup"):
            v = per[k]
            cells.append(f"{statistics.median(v):.1f}/{max(v):.1f}" if v else "n/a")
        self.row("busiest frame headless 540x960: drag harvest / coins landing / popup (ms, median/max of runs)",
                 "  |  ".join(cells), "<= 2 ms median, <= 4 ms max")
        # The frame half the frames of each moment take at most (median of runs): what a
        # moment costs outside its worst frame.
        self.row("median frame of each moment, drag / coins / popup (ms, median/max of runs)",
                 "  |  ".join(f"{statistics.median(typical[k]):.2f}/{max(typical[k]):.2f}" if typical[k] else "n/a"
                              for k in ("drag", "coins", "popup")), "none: for comparison")

    # ---------------- the window ----------------

    def start_xvfb(self, n):
        display = f":{self.display_base + n}"
        proc = subprocess.Popen(["Xvfb", display, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if Path(f"/tmp/.X11-unix/X{display[1:]}").exists():
                break
            time.sleep(0.05)
        return display, proc

    def window_env(self, display):
        env = dict(os.environ, DISPLAY=display, LP_NUM_THREADS="1")
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def window_cmd(self, data, seconds):
        return self.pin([str(self.game), "--data", str(data), "--size", "540x960", "--quit-after", str(seconds)])

    @staticmethod
    def cpu_ticks(pid):
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    @staticmethod
    def hwm_mib(pid):
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
        return 0.0

    def design_centre(self, data, script, name):
        """Where an object sits (design coordinates), from a dump of the driver in the same state."""
        dump = self.tmp / "where.json"
        self.run_sim(data, script + f"dump {dump}\n")
        doc = json.loads(dump.read_text())
        found = []

        def walk(n):
            if n.get("name") == name and "rect" in n:
                found.append(n["rect"])
            for c in n.get("children", []):
                walk(c)
        for n in doc["ui"]:
            walk(n)
        if not found:
            raise RuntimeError(f"no {name} in the dump")
        x, y, w, h = found[0]
        return x + w / 2, y + h / 2

    def window_idle(self):
        settle, span = self.args.settle, self.args.idle_seconds
        tck = os.sysconf("SC_CLK_TCK")
        ret = self.returning_data()
        # Where the start button and the coin tree button are, for the clicks in the window.
        probe = self.fresh_copy(ret, "probe")
        start_xy = self.design_centre(probe, "wait 1.5s\n", "buttonStart")
        probe = self.fresh_copy(ret, "probe")
        tree_xy = self.design_centre(probe, "wait 1.5s\nclick buttonStart\nwait 1.5s\n", "btnCoinTree")
        results = {}
        for state in ("title first launch", "title returning", "garden coin tree"):
            procs = []
            n = self.args.idle_runs
            for i in range(n):
                display, xvfb = self.start_xvfb(i)
                data = self.fresh_copy(None if state == "title first launch" else ret, f"win{i}")
                env = self.window_env(display)
                p = subprocess.Popen(self.window_cmd(data, settle + span + 4), env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                procs.append((p, xvfb, env))
            if state == "garden coin tree":
                time.sleep(2.5)
                for p, _, env in procs:
                    self.click(env, p.pid, start_xy)
                time.sleep(2.0)
                for p, _, env in procs:
                    self.click(env, p.pid, tree_xy)
                time.sleep(max(0.0, settle - 4.5))
            else:
                time.sleep(settle)
            t0 = [self.cpu_ticks(p.pid) for p, _, _ in procs]
            time.sleep(span)
            t1 = [self.cpu_ticks(p.pid) for p, _, _ in procs]
            hwm = [self.hwm_mib(p.pid) for p, _, _ in procs]
            for p, xvfb, _ in procs:
                p.wait(timeout=30)
                xvfb.terminate()
                xvfb.wait()
            results[state] = ([(b - a) * 100.0 / (span * tck) for a, b in zip(t0, t1)], hwm)
        self.row("idle CPU, title first launch / title returning / garden coin tree (% of a core, min/med/max)",
                 "  |  ".join(fmt3(results[s][0], "", 2) for s in results), "<= 0.5 % on all three")
        self.row("peak RSS window idle, title / garden (MiB, min/med/max)",
                 f"{fmt3(results['title returning'][1])}  |  {fmt3(results['garden coin tree'][1])}", "<= 60 MiB")

    def click(self, env, pid, design_xy):
        x, y = int(design_xy[0] * 0.5), int(design_xy[1] * 0.5)
        win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=20)
        wid = win.stdout.split()[0] if win.stdout.split() else None
        if not wid:
            self.notes.append(f"no window found for a click (pid {pid})")
            return
        subprocess.run(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)

    def window_first_frame(self):
        times = []
        display, xvfb = self.start_xvfb(0)
        env = self.window_env(display)
        try:
            for i in range(self.args.runs):
                data = self.fresh_copy(self.returning_data(), "first")
                p = subprocess.run(self.window_cmd(data, 1.0), env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, timeout=60)
                m = re.search(r"first frame drawn (\d+) ms after start", p.stderr)
                if m:
                    times.append(float(m.group(1)))
        finally:
            xvfb.terminate()
            xvfb.wait()
        self.row("process start -> first frame in the window (ms, min/med/max)", fmt3(times, "", 0), "<= 100 ms")

    # ---------------- in-process figures (Google Benchmark) ----------------

    def gbench(self, exe, filt, env=None):
        out = self.tmp / "gb.json"
        cmd = self.pin([str(self.benchdir / exe), f"--benchmark_filter={filt}", "--benchmark_format=json",
                        f"--benchmark_out={out}", "--benchmark_out_format=json", "--benchmark_min_time=0.2"])
        p = subprocess.run(cmd, env=dict(os.environ, **(env or {})), stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)
        if p.returncode != 0:
            raise RuntimeError(f"{exe} failed: {p.stderr[-2000:]}")
        doc = json.loads(out.read_text())
        res = {}
        for b in doc["benchmarks"]:
            if b.get("error_occurred"):
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            res[b["name"]] = b["real_time"] * scale  # milliseconds
        return res

    def reference_exe(self):
        exe = self.tmp / "Assembly-CSharp.exe"
        if not exe.exists():
            subprocess.run(["mcs", "-nologo", "-warn:0", f"-out:{exe}", "-main:Velqua.RecordDecodeReference",
                            str(ROOT / "tests" / "nrbf" / "interop" / "NrbfInterop.cs"),
                            str(ROOT / "bench" / "reference" / "RecordDecodeReference.cs")], check=True)
        return exe

    def record_decode(self):
        if not shutil.which("mcs") or not shutil.which("mono"):
            self.row("record decode vs the reference .NET reader", "n/a (Mono not installed)", ">= 20x")
            return
        exe = self.reference_exe()
        files = self.tmp / "records"
        files.mkdir(exist_ok=True)
        subprocess.run(["mono", str(exe), "write", str(files)], check=True)
        ours_file = files / "FullRecord.dat"
        self.gbench("bench_PlayerRecordBench", "BM_EncodeRecord$", {"VELQUA_RECORD_WRITE": str(ours_file)})
        cells = []
        for f in (files / "CommonData.dat", ours_file):
            ref = subprocess.run(self.pin(["mono", str(exe), "time", str(f), str(self.args.decodes)]),
                                 stdout=subprocess.PIPE, text=True, check=True)
            ref_ms = float(ref.stdout.split()[0]) / 1e6
            ours = self.gbench("bench_PlayerRecordBench", "BM_DecodeRecordFile$", {"VELQUA_RECORD_FILE": str(f)})
            our_ms = ours.get("BM_DecodeRecordFile")
            if our_ms is None:
                cells.append(f"{f.name}: n/a")
                continue
            cells.append(f"{f.name} ({f.stat().st_size} B): ours {our_ms * 1000:.1f} us, .NET {ref_ms * 1000:.1f} us "
                         f"= {ref_ms / our_ms:.1f}x")
        self.row("record decode vs the reference .NET reader (Mono BinaryFormatter, same files)",
                 "  |  ".join(cells), ">= 20x")

    def save_load(self):
        r = self.gbench("bench_PlayerRecordBench", "BM_(SaveRecordToFile|LoadRecordFromFile)$")
        self.row("save with both fsyncs / load (ms)",
                 f"{r.get('BM_SaveRecordToFile', float('nan')):.3f} / {r.get('BM_LoadRecordFromFile', float('nan')):.3f}",
                 "keep (0.94 / 0.09 ms)")

    def growth(self):
        r = self.gbench("bench_SchedulerBench", "BM_TearDownComponents")
        cells = [f"{k.split('/')[-1]}: {v:.3f}" for k, v in sorted(r.items(), key=lambda kv: int(kv[0].split('/')[-1]))]
        self.row("tearing down N components (ms)", ", ".join(cells), "linear in N")

    def print_table(self):
        w0 = max(len(r[0]) for r in self.rows)
        print(f"{'what':<{w0}} | now | target")
        print(f"{'-' * w0} | --- | ---")
        for what, now, target in self.rows:
            print(f"{what:<{w0}} | {now} | {target}")
        for n in self.notes:
            print("note:", n)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--preset", default="release")
    ap.add_argument("--runs", type=int, default=10, help="runs of each whole-process figure")
    ap.add_argument("--idle-runs", type=int, default=10, help="windows measured side by side per idle state")
    ap.add_argument("--idle-seconds", type=float, default=20.0)
    ap.add_argument("--settle", type=float, default=6.0, help="seconds a window runs before its idle is read")
    ap.add_argument("--decodes", type=int, default=20000, help="decodes the reference reader times")
    ap.add_argument("--cpus", default=os.environ.get("VELQUA_BENCH_CPUS", ""),
                    help="taskset CPU list for the measured processes (e.g. 4-6)")
    ap.add_argument("--only", default="", help="comma-separated parts: idle,first,start,rss,frames,decode,save,growth")
    args = ap.parse_args()
    b = Bench(args)
    parts = [("idle", b.window_idle), ("first", b.window_first_frame), ("start", b.headless_start),
             ("rss", b.headless_rss), ("frames", b.busiest_frames), ("decode", b.record_decode),
             ("save", b.save_load), ("growth", b.growth)]
    only = set(filter(None, args.only.split(",")))
    try:
        for name, fn in parts:
            if only and name not in only:
                continue
            try:
                fn()
            except Exception as e:  # one part failing still prints the others
                b.notes.append(f"{name}: {e}")
        b.print_table()
    finally:
        b.close()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Writes BENCHMARKS.md and the sweep table for the plot from one run of `make bench`.

    report.py BENCH_JSON OCTAVE_TXT SWEEP NOTES_MD BENCHMARKS_MD

SWEEP.norm and SWEEP.frame receive the sweep's time per element, SWEEP.native the Octave figures of
the .oct, the .mex and X + 0, for bench/plot_bench.m;
NOTES_MD (what bounds the figures) is appended to BENCHMARKS.md as it is.

    report.py --mversions MVERSIONS_TXT... BENCHMARKS_MD
    report.py --native NATIVE_TXT BENCHMARKS_MD
    report.py --plot BENCH_JSON NATIVE_TXT SWEEP

rewrites only the section of the M versions in BENCHMARKS_MD, from the lines that
bench/mversion_bench.m wrote to each MVERSIONS_TXT in a run of its own, and says so there
(with several runs, each ratio as the range over them, and each run's time and load);
--native does the same for the section of the .oct (bench/native_bench.m); --plot writes
only the picture's data (SWEEP.norm, SWEEP.frame, SWEEP.native) from a run of the sweep and
one of bench/native_bench.m.

Every figure is a ratio of medians measured in the same run.
"""
import json
import os
import platform
import sys


def medians(path):
    with open(path) as f:
        data = json.load(f)
    times = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            times[b["run_name"]] = b["real_time"] * unit
    return data["context"], times


def octave_times(path):
    times = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            name, seconds = line.split()
            times[name] = float(seconds)
    return times


def processor():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return model


def level3():
    """" (L3 SIZE)" of the first processor, from sysfs, or nothing where it tells none."""
    try:
        with open("/sys/devices/system/cpu/cpu0/cache/index3/size") as f:
            return " (L3 %sB)" % f.read().strip().replace("K", " Ki").replace("M", " Mi")
    except OSError:
        return ""


MVERSION_TITLE = "## The M versions in Octave, against the compiled functions"


def run_header(path):
    """The "# DATE TIME UTC, load ..." line of a run of bench/mversion_bench.m, or ""."""
    with open(path) as f:
        for line in f:
            if line.startswith("# "):
                return line[2:].strip()
    return ""


def mversion_section(o, out, alone=False, runs=None):
    """The section of the M versions, from the lines of bench/mversion_bench.m in O, or
    from several runs RUNS [(header, times)], each ratio then the range over them."""
    runs = runs or [("", o)]
    o = runs[0][1]
    out(MVERSION_TITLE)
    out("")
    out("What a host with no compiled file runs: the M code in dist/quenlatMEX.m and")
    out("dist/brastelMEX.m, same bits, end to end in Octave beside the compiled functions")
    out("that Octave takes from dist/ (the .oct), timed as a user times them, a loop of calls")
    out("between tic and toc, each variant's loop in turn in every repetition")
    out("(bench/mversion_bench.m). The ratio falls as calls grow:")
    out("what the M version costs on every call, whatever its size, weighs most on small")
    out("calls. From 1e6 samples on, a call's time is mostly the page faults of memory that")
    out("comes fresh from the kernel (one per 4 KiB page written first), and whether a call's")
    out("output and temporaries come fresh or reuse what an earlier call freed depends on the")
    out("calls before it: the first row, a loop of the compiled function and then one of the")
    out("M version at the start of a session, as a user may time them, is not the same call")
    out("as the interleaved row of 1e6 samples further down. From 1e6 samples on, the ranges")
    out("do not come back from one set of runs to another: an audit ran the same script on the")
    out("same code and found brastelMEX at 1e6 samples 13.5 to 23.4 in the interleaved row and")
    out("8.1 to 13.5 in the first row, against 7.0 to 7.2 and 22.5 to 27.9 in the runs of")
    out("2026-12-25. There memory reuse decides, by a factor of up to 3 either way: take the")
    out("M version as 7 to 28 times the compiled call at 1e6 samples. `mversion_bench` prints the page")
    out("faults per call beside each time. This table alone prints, after `make`, with")
    out("`octave --eval \"addpath('bench'); mversion_bench('dist')\"` (about a minute).")
    if alone:
        out("")
        out("Measured in %s of its own (`mversion_bench('dist', FILE)`, then" % (
            "a run" if len(runs) == 1 else "%d runs" % len(runs)))
        out("`python3 bench/report.py --mversions FILE... BENCHMARKS.md`), on %s%s, %d" % (
            processor(), level3(), os.cpu_count()))
        out("processors shared with other work%s; the tables above come from the last" % (
            "" if len(runs) == 1 else ", the range over the runs"))
        out("`make bench`.")
        headers = [h for h, _ in runs if h]
        if headers:
            out("")
            out("Runs (time, load averages over 1, 5 and 15 minutes as the run began):")
            out("")
            for h in headers:
                out("- " + h)
    out("")
    out("| case | M version / compiled |")
    out("|---|---|")
    loops = []
    for key in o:
        if not (key.startswith("oct/m/") and key.endswith("/compiled")):
            continue
        case = key[:-len("/compiled")]
        parts = case.split("/")
        if parts[2] == "quenlat":
            rows, cols = parts[3].split("x")
            label = "quenlatMEX(X), X %s x %s" % (rows, cols)
        elif parts[3].endswith("first"):
            label = ("brastelMEX, %s samples, 256 / 128, first in the session: a loop of "
                     "each function in turn" % parts[3][:-len("first")])
        else:
            label = "brastelMEX, %s samples, 256 / 128" % parts[3]
        ratios = [t[case + "/mversion"] / t[key] for _, t in runs
                  if key in t and case + "/mversion" in t]
        if min(ratios) == max(ratios) or len(ratios) == 1:
            out("| %s | %.1f |" % (label, ratios[0]))
        else:
            out("| %s | %.1f to %.1f |" % (label, min(ratios), max(ratios)))
        if case + "/mloop" in o:
            loops.append((label, [t[case + "/mloop"] / t[key] for _, t in runs
                                  if case + "/mloop" in t]))
    out("")
    for label, r in loops:
        out("With the sums in the loop that MATLAB runs (MATLAB compiles it; Octave interprets")
        out("it), %s: %s x the compiled function." % (
            label, "%.0f" % r[0] if len(r) == 1 else "%.0f to %.0f" % (min(r), max(r))))
        out("")


NATIVE_TITLE = "## In Octave: the .oct, the .mex and Octave's own X + 0"
# The arrays of quenlatMEX in bench/native_bench.m, rows x columns.
NATIVE_SHAPES = ("20000000x4", "1000000x64", "8000000x1")


def shape_bytes(shape):
    """The bytes of a double array of SHAPE ("ROWSxCOLUMNS")."""
    rows_, cols_ = (int(v) for v in shape.split("x"))
    return 8.0 * rows_ * cols_


def native_frames(o, tag="native"):
    """Each brastelMEX case of bench/native_bench.m's lines in O under TAG: the prefix of its
    names, its frames "BLOCKxFRAMES" and the output's bytes."""
    cases = []
    for key in sorted(k for k in o if k.startswith(tag + "/frames") and k.endswith("/oct")
                      and k.count("/") == 2):
        base = key[:-len("oct")]
        dims = base.split("/")[1][len("frames"):]
        cases.append((base, dims, shape_bytes(dims)))
    return cases


def huge_pages_setting():
    """The machine's transparent huge pages setting ("madvise", "always", "never"), from sysfs."""
    try:
        with open("/sys/kernel/mm/transparent_hugepage/enabled") as f:
            text = f.read()
        return text[text.index("[") + 1:text.index("]")]
    except (OSError, ValueError):
        return "unknown"


def native_cases(o, tag):
    """Each large case of bench/native_bench.m's lines in O under TAG ("native", "hugetlb"):
    its label, the prefix of its variants' names, that of its X + 0 and its output's bytes."""
    cases = []
    for shape in NATIVE_SHAPES:
        base = "%s/%s/" % (tag, shape)
        for mode in range(4):
            cases.append(("quenlatMEX %s, mode %d" % (shape.replace("x", " x "), mode),
                          base + "m%d/" % mode, base, shape_bytes(shape)))
    for base, dims, size in native_frames(o, tag):
        cases.append(("brastelMEX, %.2f GiB of frames (%s)" % (size / 2 ** 30, dims.replace("x", " x ")),
                      base, base, size))
    return cases


# The commands that remake the section of the .oct alone (bench/native_bench.m's top).
NATIVE_COMMANDS = (
    "cmake --preset linux64 -DBUILD_TESTING=ON",
    "cmake --build --preset linux64 -j 2   # dist/",
    "cmake --build --preset linux64 --target bench_floor bench_oct_variants",
    "rm -f native.txt; V=build/linux64/bench/octave",
    "octave --eval \"addpath('bench'); native_bench('dist', '$V', 'native.txt')\"",
    "GLIBC_TUNABLES=glibc.malloc.hugetlb=1 octave --eval \\",
    "    \"addpath('bench'); native_bench('dist', '$V', 'native.txt', 'hugetlb')\"",
    "python3 bench/report.py --native native.txt BENCHMARKS.md",
)


def free_page_reporting():
    """Whether this machine is a virtual machine that hands its free memory back to its host
    (a virtio balloon with free page reporting, feature bit 5), from sysfs."""
    folder = "/sys/bus/virtio/drivers/virtio_balloon"
    try:
        for device in os.listdir(folder):
            path = os.path.join(folder, device, "features")
            if device.startswith("virtio") and os.path.exists(path):
                with open(path) as f:
                    bits = f.read().strip()
                if len(bits) > 5 and bits[5] == "1":
                    return True
    except OSError:
        pass
    return False


def met(value, limit):
    """Whether VALUE, as shown (two decimals), is at most LIMIT."""
    return round(value, 2) <= limit


def span(values):
    """VALUES (ratios) as "A" or "A to B", two decimals."""
    low, high = "%.2f" % min(values), "%.2f" % max(values)
    return low if low == high else "%s to %s" % (low, high)


def verdict_of(rows, limit):
    """ROWS (label, ratio): "met", or "not met" with the cases above LIMIT."""
    missed = ["%s: %.2f" % (label, r) for label, r in rows if not met(r, limit)]
    return "met" if not missed else "**not met** (%s)" % "; ".join(missed)


def case_ratios(o, tag):
    """Each large case of TAG (native_cases): its label and its ratios by name: "oct", "today"
    and "mex", each variant's median over that of X + 0; "best", the fastest .oct over the
    fastest X + 0; "oct/today"; "oct.mem", "mex.mem" and "plus.mem", each peak over the
    output's bytes."""
    cases = []
    for label, key, floor_key, size in native_cases(o, tag):
        floor = o[floor_key + "plus"]
        cases.append((label, {
            "oct": o[key + "oct"] / floor, "today": o[key + "today"] / floor,
            "mex": o[key + "mex"] / floor, "oct/today": o[key + "oct"] / o[key + "today"],
            "best": o[key + "oct.best"] / o[floor_key + "plus.best"],
            "oct.mem": o[key + "oct.mem"] / size, "mex.mem": o[key + "mex.mem"] / size,
            "plus.mem": o[floor_key + "plus.mem"] / size}))
    return cases


def back_to_back(o, tag):
    """The back-to-back cases of TAG, mode 3 and the frames: (label, .oct / X + 0,
    1.3's .oct / X + 0, .oct / 1.3's)."""
    cases = []
    for label, key, _, _ in native_cases(o, tag):
        if key.endswith("m3/") or "/frames" in key:
            base = key[:-len("m3/")] if key.endswith("m3/") else key
            floor, oct_, today = (o[base + "b2b/" + v] for v in ("plus", "oct", "today"))
            cases.append((label, oct_ / floor, today / floor, oct_ / today))
    return cases


def table_row(label, ratios, verdict):
    """A row of a table: LABEL, each of RATIOS to two decimals, VERDICT."""
    return "| %s | %s | %s |" % (label, " | ".join("%.2f" % r for r in ratios), verdict)


def native_targets(o, setting):
    """The targets of the .oct's large and small calls: rows (target, figures, verdict) from
    bench/native_bench.m's lines in O; SETTING is the machine's transparent huge pages."""
    rows = []
    target = "each large call at most 0.35 x `X + 0`, huge pages `madvise`"
    for how, ratios in (
            ("each call between those of the other variants",
             [(label, r["oct"]) for label, r in case_ratios(o, "native")]),
            ("mode 3 and the frames, each variant's calls back to back",
             [(label, r) for label, r, _, _ in back_to_back(o, "native")])):
        if setting in ("madvise", "always"):
            verdict = verdict_of(ratios, 0.35)
        else:
            verdict = "not measured: huge pages are `%s` here" % setting
        rows.append(("%s; %s" % (target, how), "%s x `X + 0`" % span([r for _, r in ratios]),
                     verdict))
    target = "each large call at most 1.15 x `X + 0` where `X + 0` has huge pages too " \
             "(`glibc.malloc.hugetlb=1`)"
    if any(k.startswith("hugetlb/") for k in o):
        ratios = [(label, r["oct"]) for label, r in case_ratios(o, "hugetlb")]
        rows.append((target, "%s x `X + 0`" % span([r for _, r in ratios]),
                     verdict_of(ratios, 1.15)))
    else:
        rows.append((target, "no run under the setting", "not measured"))
    peaks = [(label, r["oct.mem"]) for label, r in case_ratios(o, "native")]
    rows.append(("peak memory the output once (within 5 %)",
                 "%s x the output" % span([m for _, m in peaks]), verdict_of(peaks, 1.05)))
    for key, label in (("native/call40x1/", "one call on 40 x 1 no slower than 1.3's `.oct`"),
                       ("native/frame400/", "one frame of 400 samples no slower than 1.3's `.oct`")):
        r = o[key + "oct"] / o[key + "today"]
        best = o[key + "oct.best"] / o[key + "today.best"]
        rows.append((label, "%.2f x 1.3's (fastest loops: %.2f)" % (r, best),
                     "met" if met(r, 1.0) else "**not met**"))
    return rows


def native_section(o, out, alone=False):
    """The section of the .oct against the .oct of 1.3, the .mex and X + 0, from
    bench/native_bench.m's lines (without and with glibc.malloc.hugetlb=1)."""
    setting = huge_pages_setting()
    out(NATIVE_TITLE)
    out("")
    out("Octave takes a function's `.oct` (its own kind of compiled function) before its `.mex`:")
    out("the `.oct` writes into the Octave array it hands back, while Octave runs a `.mex`")
    out("through an emulation of the MEX interface that copies every output. Both run the")
    out("same entry point and routine, and gave the same bits (checked in the run). Since 1.4.0")
    out("the `.oct` takes each output of 32 MiB or more from memory of its own, hinted for huge")
    out("pages before its first touch (src/octave/octave_output.cpp); *1.3's .oct* is the same")
    out("`.oct` built to create every output as Octave creates an array, as 1.3 did")
    out("(bench/CMakeLists.txt builds it, and the other variants below). `X + 0` is Octave's own")
    out("one pass over the same array into a new one, the host's floor for a new array (for")
    out("brastelMEX: `F + 0` on an array of the output's size). Each repetition calls every")
    out("variant of a case in turn; the figures are medians of 5 (bench/native_bench.m). Peak")
    out("memory is what the call adds to the process at its highest, with its output held, in")
    out("units of the output's size; the input is not counted. Transparent huge pages on this")
    out("machine: `%s`." % setting)
    if alone:
        out("Measured in runs of their own (the commands below), on %s%s, a machine shared" % (
            processor(), level3()))
        out("with other builds at the time.")
    out("")
    out("The targets of 1.4.0 (from the tables below, each ratio as shown, to two decimals):")
    out("")
    out("| target | measured | met |")
    out("|---|---|---|")
    for target, figures, verdict in native_targets(o, setting):
        out("| %s | %s | %s |" % (target, figures, verdict))
    out("")
    out("Remade alone (a few minutes a run, about 4 GB of memory) with:")
    out("")
    out("```sh")
    for line in NATIVE_COMMANDS:
        out(line)
    out("```")
    out("")
    out("(`make bench` runs the same within the whole benchmark.)")
    out("")
    if free_page_reporting():
        out("**This machine is a virtual machine that hands the memory its system frees back to")
        out("its host** (a virtio balloon with free page reporting): a 2 MiB block that stays free")
        out("for a second or two goes back, and a huge page made of it then costs the host's")
        out("faults, more than small pages cost. In the first table each call of the `.oct` comes")
        out("a second or more after its last, the other variants' calls in between, so some or all")
        out("of its calls find their huge pages handed back; back to back (the second table), each")
        out("call takes the huge pages that the last one freed, as on a machine that keeps its free")
        out("memory. Measured once on this machine without Octave (2027-01-04; mmap of 640 MB,")
        out("madvise, memset, munmap, in C): 31 ms back to back, 260 to 620 ms after a pause of 1 to")
        out("3 s; in small pages 280 to 330 ms either way.")
        out("")
    out("| case | .oct / X + 0 | fastest: .oct / X + 0 | 1.3's .oct / X + 0 | .mex / X + 0 | .oct / 1.3's | peak: .oct | peak: .mex | peak: X + 0 | targets met |")
    out("|---|---|---|---|---|---|---|---|---|---|")
    for label, r in case_ratios(o, "native"):
        out(table_row(label, [r[k] for k in ("oct", "best", "today", "mex", "oct/today",
                                             "oct.mem", "mex.mem", "plus.mem")],
                      "yes" if met(r["oct"], 0.35) and met(r["oct.mem"], 1.05) else "**no**"))
    out("")
    out("Targets: at most 0.35 x `X + 0` where huge pages are `madvise`, peak memory the output")
    out("once (within 5 %). *fastest* is the ratio of the fastest of the 5 calls of each.")
    out("")
    out("The same, mode 3, with each variant's 5 calls back to back (one variant after the other),")
    out("so that the memory a call frees is the next call's at once; in the table above each")
    out("repetition runs the other variants in between:")
    out("")
    out("| case | .oct / X + 0 | 1.3's .oct / X + 0 | .oct / 1.3's | target met |")
    out("|---|---|---|---|---|")
    for label, *ratios in back_to_back(o, "native"):
        out(table_row(label, ratios, "yes" if met(ratios[0], 0.35) else "**no**"))
    out("")
    hugetlb = any(k.startswith("hugetlb/") for k in o)
    if hugetlb:
        out("With `GLIBC_TUNABLES=glibc.malloc.hugetlb=1` set for the whole Octave process (a run")
        out("of its own), glibc hints every large allocation for huge pages, Octave's own `X + 0`")
        out("and 1.3's `.oct` among them; the `.oct` is then as fast as 1.3's. Where a channel")
        out("is larger than the cache, modes 1 to 3 read it twice (its mean, then the output) and")
        out("`X + 0` once, which the pages do not change:")
        out("")
        out("| case | .oct / X + 0 | 1.3's .oct / X + 0 | .oct / 1.3's | .mex / X + 0 | target met |")
        out("|---|---|---|---|---|---|")
        for label, r in case_ratios(o, "hugetlb"):
            out(table_row(label, [r[k] for k in ("oct", "today", "oct/today", "mex")],
                          "yes" if met(r["oct"], 1.15) else "**no**"))
        out("")
        out("Target: at most 1.15 x `X + 0` where `X + 0` has huge pages too.")
        out("")
    out("The zero fill that a new matrix promises, measured: the same `.oct` with its large")
    out("outputs left as the allocator gives them (*unfilled*; it gave the same bits here, but")
    out("the entry points are not shown to write every element on every path, so the zero fill")
    out("stays), mode 3, as medians and as the fastest of 5:")
    out("")
    out("| case | run | .oct / X + 0 | unfilled / X + 0 | .oct / unfilled | fastest: .oct / unfilled |")
    out("|---|---|---|---|---|---|")
    for tag, run in (("native", "huge pages `%s`" % setting), ("hugetlb", "`glibc.malloc.hugetlb=1`")):
        if tag == "hugetlb" and not hugetlb:
            continue
        for shape in NATIVE_SHAPES:
            base = "%s/%s/" % (tag, shape)
            floor = o[base + "plus"]
            out("| quenlatMEX %s, mode 3 | %s | %.2f | %.2f | %.2f | %.2f |" % (
                shape.replace("x", " x "), run, o[base + "m3/oct"] / floor,
                o[base + "m3/unfilled"] / floor, o[base + "m3/oct"] / o[base + "m3/unfilled"],
                o[base + "m3/oct.best"] / o[base + "m3/unfilled.best"]))
    out("")
    out("About the size from which the `.oct` takes memory of its own (32 MiB): quenlatMEX(X), X")
    out("one column, medians of 21; *hinted* takes every output, however small, from memory of")
    out("its own with the hint. Below 32 MiB glibc serves a repeated call's output from memory")
    out("the process already holds (its mmap threshold follows the largest block freed, up to")
    out("32 MiB), so there is no fault for the hint to save, and Octave's own `X + 0` is as fast")
    out("as it is in cache; from 32 MiB every output is fresh memory, a fault a page:")
    out("")
    out("| output | .oct / 1.3's | hinted / 1.3's | X + 0 / 1.3's |")
    out("|---|---|---|---|")
    for key in sorted((k[:-len("today")] for k in o
                       if k.startswith("native/size") and k.endswith("/today")),
                      key=lambda k: int(k.split("/")[1][len("size"):-len("MiB")])):
        today = o[key + "today"]
        out("| %s MiB | %.2f | %.2f | %.2f |" % (
            key.split("/")[1][len("size"):-len("MiB")], o[key + "oct"] / today,
            o[key + "hinted"] / today, o[key + "plus"] / today))
    out("")
    out("One call, no slower than 1.3's `.oct`:")
    out("")
    out("| one call | .oct | 1.3's .oct | .mex | X + 0 | .oct / 1.3's | fastest: .oct / 1.3's | .oct / .mex | target met |")
    out("|---|---|---|---|---|---|---|---|---|")
    for key, label in (("native/call40x1/", "quenlatMEX(x), x 40 x 1"),
                       ("native/frame400/", "brastelMEX, one frame of 400 samples")):
        plus = "%.2f µs" % (1e6 * o[key + "plus"]) if key + "plus" in o else ""
        r = o[key + "oct"] / o[key + "today"]
        best = o[key + "oct.best"] / o[key + "today.best"]
        out("| %s | %.2f µs | %.2f µs | %.2f µs | %s | %.2f | %.2f | %.2f | %s |" % (
            label, 1e6 * o[key + "oct"], 1e6 * o[key + "today"], 1e6 * o[key + "mex"], plus, r,
            best, o[key + "oct"] / o[key + "mex"], "yes" if met(r, 1.0) else "**no**"))
    out("")
    out("(Each call through an anonymous function in a loop of 20000, the same for every variant;")
    out("medians of 7 loops, and *fastest* the ratio of the fastest loops.)")
    out("")
    if alone:
        out("docs/bench.png comes from the last whole `make bench`: its lower half draws that")
        out("run's mode-3 rows and frames, not these runs'.")
    else:
        out("The lower half of docs/bench.png draws the mode-3 rows and the frames of the first")
        out("table.")
    out("")


def replace_section(out_md, title, lines, before=None):
    """Rewrites the section TITLE of OUT_MD (up to the next "## " line) as LINES, the rest as
    it is; where OUT_MD has no such section and BEFORE is given, LINES go before that one."""
    with open(out_md) as f:
        text = f.read().split("\n")
    if title in text or before is None:
        start = text.index(title)
        end = next(i for i in range(start + 1, len(text)) if text[i].startswith("## "))
    else:
        start = end = text.index(before)
    text[start:end] = lines
    with open(out_md, "w") as f:
        f.write("\n".join(text))


def native_only(native_txt, out_md):
    """Rewrites the section of the .oct in OUT_MD (or adds it before the M versions' one)."""
    lines = []
    native_section(octave_times(native_txt), lines.append, alone=True)
    replace_section(out_md, NATIVE_TITLE, lines, before=MVERSION_TITLE)


def mversions_only(mversions_txts, out_md):
    """Rewrites the section of the M versions in OUT_MD, the rest as it is."""
    lines = []
    runs = [(run_header(path), octave_times(path)) for path in mversions_txts]
    mversion_section(runs[0][1], lines.append, alone=True, runs=runs)
    replace_section(out_md, MVERSION_TITLE, lines)
    print("\n".join(lines))


def write_sweeps(t, sweep_csv):
    """SWEEP.norm and SWEEP.frame: time per element (ns) of each sweep point: elements,
    memcpy, plain, fast."""
    def sweep(prefix, elements, path):
        keys = sorted({k.rsplit("/", 1)[0] for k in t if k.startswith(prefix)},
                      key=lambda k: elements(k.split("/")[1]))
        with open(path, "w") as f:
            for k in keys:
                n = elements(k.split("/")[1])
                f.write("%d,%.6g,%.6g,%.6g\n" % (n, t[k + "/memcpy"] / n * 1e9,
                                                 t[k + "/plain"] / n * 1e9,
                                                 t[k + "/fast"] / n * 1e9))

    sweep("sweepnorm/", lambda shape: int(shape.split("x")[0]) * int(shape.split("x")[1]),
          sweep_csv + ".norm")
    sweep("sweepframe/", lambda samples: 64 * ((int(samples) - 64) // 32 + 1),
          sweep_csv + ".frame")


def write_native(o, path):
    """PATH (SWEEP.native): for quenlatMEX mode 3 on 2e7 x 4, 1e6 x 64, 8e6 x 1, then
    brastelMEX's frames, in this order, one line each: the times of X + 0, the .oct and the
    .mex over that of X + 0, then the peak memory of each over the output's size."""
    cases = [("native/%s/" % shape, "native/%s/m3/" % shape, shape_bytes(shape))
             for shape in NATIVE_SHAPES]
    cases += [(base, base, size) for base, _, size in native_frames(o)]
    with open(path, "w") as f:
        for floor, key, size in cases:
            plus = o[floor + "plus"]
            f.write("1,%.4g,%.4g,%.4g,%.4g,%.4g\n" % (
                o[key + "oct"] / plus, o[key + "mex"] / plus, o[floor + "plus.mem"] / size,
                o[key + "oct.mem"] / size, o[key + "mex.mem"] / size))


def main():
    if sys.argv[1] == "--mversions":
        mversions_only(sys.argv[2:-1], sys.argv[-1])
        return
    if sys.argv[1] == "--native":
        native_only(sys.argv[2], sys.argv[3])
        return
    if sys.argv[1] == "--plot":
        # The picture's data alone: the sweep of BENCH_JSON, the Octave lines of NATIVE_TXT.
        write_sweeps(medians(sys.argv[2])[1], sys.argv[4])
        write_native(octave_times(sys.argv[3]), sys.argv[4] + ".native")
        return
    context, t = medians(sys.argv[1])
    o = octave_times(sys.argv[2])
    sweep_csv, notes, out_md = sys.argv[3], sys.argv[4], sys.argv[5]
    lines = []
    out = lines.append

    def ratio(a, b):
        return t[a] / t[b]

    def verdict(value, limit, at_most=True):
        ok = value <= limit if at_most else value >= limit
        return "yes" if ok else "**no**"

    out("# Benchmarks")
    out("")
    out("Written by `make bench` (bench/, about three minutes); every figure is a ratio of")
    out("medians measured side by side in one run on a machine shared with other work, so")
    out("expect a few per cent of noise. Reproduce with `make bench`.")
    out("")
    caches = ", ".join(
        "L%d %s %d KiB" % (c["level"], c["type"].lower(), c["size"] // 1024)
        for c in context.get("caches", []))
    out("Processor: %s, %d logical CPUs (%s); %s %s." % (
        processor(), context.get("num_cpus", 0), caches, platform.system(),
        platform.machine()))
    out("")
    out("Variants: `memcpy` copies the output's bytes into the same, already touched buffer;")
    out("`plain` is the plain scalar routine (src/definition/), `fast` the shipped one;")
    out("`shipped` is dist/*.mexa64 called through the light host of bench/host/, whose matrix")
    out("creation hands out an already touched buffer; `plain-built` is the same entry point")
    out("built over the plain routine and called the same way.")
    out("")

    out("## At the memory limit: shipped deliverables against memcpy of the output")
    out("")
    out("| case | plain-built / memcpy | shipped / memcpy | routine alone / memcpy | target | met |")
    out("|---|---|---|---|---|---|")
    for shape in ("1000000x8", "8000000x1"):
        for mode in range(4):
            key = "norm/%s/mode%d/" % (shape, mode)
            if mode == 0:
                target = 1.05
            elif mode == 1:
                target = 1.7 if shape == "1000000x8" else 2.4
            else:
                target = 1.10 if shape == "1000000x8" else 2.05
            r = ratio(key + "mex", key + "memcpy")
            out("| quenlatMEX %s, mode %d | %.2f | %.2f | %.2f | <= %.2f | %s |" % (
                shape.replace("x", " x "), mode, ratio(key + "mexplain", key + "memcpy"), r,
                ratio(key + "fast", key + "memcpy"), target, verdict(r, target)))
    key = "frame/10000000/1024/512/"
    r = ratio(key + "mex", key + "memcpy")
    out("| brastelMEX 1e7 samples, blockSize 1024, hopSize 512 | %.2f | %.2f | %.2f | <= 0.90 | %s |" % (
        ratio(key + "mexplain", key + "memcpy"), r, ratio(key + "fast", key + "memcpy"),
        verdict(r, 0.9)))
    out("")

    out("## The division at the memory limit: modes 2 and 3 against mode 1")
    out("")
    out("Mode 1 makes the same two passes (the sums, then the output) without the division,")
    out("so this ratio is what the division adds to the shipped call, whatever memory costs.")
    out("")
    out("| case | shipped: mode 2 / mode 1 | shipped: mode 3 / mode 1 | routine alone: mode 2 / mode 1 | routine alone: mode 3 / mode 1 |")
    out("|---|---|---|---|---|")
    for shape in ("1000000x8", "8000000x1"):
        key = "norm/%s/mode%d/"
        out("| quenlatMEX %s | %.2f | %.2f | %.2f | %.2f |" % (
            shape.replace("x", " x "),
            *(ratio(key % (shape, mode) + variant, key % (shape, 1) + variant)
              for variant in ("mex", "fast") for mode in (2, 3))))
    out("")

    out("## One channel at the memory limit: the call against its floor")
    out("")
    out("The floor is the one channel's sums alone (`chain`: two chains of dependent additions")
    out("in row order) plus one output pass (mode 0 of the fast routine: the same pass with")
    out("streaming stores and no arithmetic), each timed on its own in the same run.")
    out("")
    out("| case | chain / memcpy | one output pass / memcpy | routine alone / floor | shipped / floor | target | met |")
    out("|---|---|---|---|---|---|---|")
    base = "norm/8000000x1/"
    floor = t[base + "chain"] + t[base + "mode0/fast"]
    for mode in (2, 3):
        key = base + "mode%d/" % mode
        r = t[key + "mex"] / floor
        out("| quenlatMEX 8000000 x 1, mode %d | %.2f | %.2f | %.2f | %.2f | <= 1.05 | %s |" % (
            mode, t[base + "chain"] / t[key + "memcpy"],
            t[base + "mode0/fast"] / t[key + "memcpy"], t[key + "fast"] / floor, r,
            verdict(r, 1.05)))
    out("")

    out("## In cache: how many times faster than the plain version")
    out("")
    out("| case | routine: plain / fast | deliverable: plain-built / shipped | target | met | plain / memcpy | fast / memcpy |")
    out("|---|---|---|---|---|---|---|")
    for key, label, target in (
            ("norm/4096x8/mode3/", "quenlatMEX 4096 x 8, mode 3", 2.5),
            ("norm/32768x1/mode3/", "quenlatMEX 32768 x 1, mode 3", 1.6),
            ("frame/8000/256/128/", "brastelMEX 8000 samples, blockSize 256, hopSize 128 "
             "(at the store bound: fast / memcpy)", 1.75)):
        r = ratio(key + "plain", key + "fast")
        m = ratio(key + "mexplain", key + "mex")
        out("| %s | %.2f | %.2f | >= %.2f | %s | %.2f | %.2f |" % (
            label, r, m, target, verdict(min(r, m), target, False),
            ratio(key + "plain", key + "memcpy"), ratio(key + "fast", key + "memcpy")))
    out("")

    out("## Tiny calls: time against the plain version")
    out("")
    out("| case | routine: fast / plain | deliverable: shipped / plain-built | target | met |")
    out("|---|---|---|---|---|")
    for key, label in (("norm/64x1/mode3/", "quenlatMEX 64 x 1, mode 3"),
                       ("norm/16x3/mode3/", "quenlatMEX 16 x 3, mode 3"),
                       ("frame/16/16/16/", "brastelMEX one frame of 16")):
        r = ratio(key + "fast", key + "plain")
        m = ratio(key + "mex", key + "mexplain")
        out("| %s | %.2f | %.2f | <= 1.10 | %s |" % (label, r, m, verdict(max(r, m), 1.10)))
    out("")

    out("## In Octave, end to end, against the host's create-and-write floor")
    out("")
    out("The floor is bench/floorMEX.cpp: a MEX that creates an output of the same size and")
    out("copies an array into it. Octave builds (dist/*.oct, which Octave takes first).")
    out("")
    out("| case | ours / floor | Octave idiom / floor | target | met |")
    out("|---|---|---|---|---|")
    for shape, target in (("1000000x8", 1.05), ("8000000x1", 1.10)):
        key = "oct/%s/" % shape
        r = o[key + "quenlat"] / o[key + "floor"]
        out("| quenlatMEX(X), X %s (idiom: zscore(X, 1)) | %.2f | %.2f | <= %.2f | %s |" % (
            shape.replace("x", " x "), r, o[key + "zscore"] / o[key + "floor"], target,
            verdict(r, target)))
    key = "oct/frame10000000/"
    r = o[key + "brastel"] / o[key + "floor"]
    out("| brastelMEX, 1e7 samples, 1024 / 512 (idiom: x(index) .* w) | %.2f | %.2f | <= 1.05 | %s |" % (
        r, o[key + "index"] / o[key + "floor"], verdict(r, 1.05)))
    out("")

    native_section(o, out)
    mversion_section(o, out)

    out("## Time per element against size")
    out("")
    out("![time per output element against size](docs/bench.png)")
    out("")
    out("quenlatMEX mode 3 on 8 channels and brastelMEX with frames of 64 every 32 samples,")
    out("routines alone, beside memcpy of the same output (bench/plot_bench.m draws it).")
    out("")

    write_sweeps(t, sweep_csv)
    write_native(o, sweep_csv + ".native")

    with open(notes) as f:
        out(f.read().rstrip())
    out("")
    with open(out_md, "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()

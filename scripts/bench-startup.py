#!/usr/bin/env python3
"""Start-up timing of the launcher against its references, side by side.

Times each command with hyperfine in short batches, round-robin (alternating,
so drift in the machine's load falls on all of them alike), reports the
median wall time of each over all its runs and the ratios, and, natively,
splits one start's instructions (callgrind) by the binary they run in.

Usage: bench-startup.py BIN_FOLDER [--runs N] [--batch B] [--wine]
       (N runs per command, default 100, in rounds of one batch of B runs
       of each command, default 10)
Besides each command's median over all its runs, the ratios are given per
round (a batch's median against the reference's batch median of the same
round), as the median of those ratios and their quartiles: on a virtual
machine whose host takes time from it in bursts, a round's commands share
the burst, so the per-round ratio is steadier than the ratio of medians.
With --wine the Windows build in BIN_FOLDER runs under the Wine of its word
size: 32-bit Wine for the i686 product, 64-bit Wine for the x86-64 build.
Where the build declares a package (its release-manifest.json), the starts
run from a copy of BIN_FOLDER holding the product's binaries as they ship
(the GCC runtime stripped), and the size of each is reported. One traced
start first shows that the launcher loaded and configured the library, and
one start of the configure-only reference that it made its log file.
The load average is printed before and after the timed runs.
"""
import json
import shlex
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kestova_release.manifest import Manifest  # noqa: E402


def prepare_home(root, override):
    home = os.path.join(root, "override" if override else "generated")
    log_folder = os.path.join(home, "Documents", "Kestova", "SystemLog")
    os.makedirs(log_folder, exist_ok=True)
    if override:
        with open(os.path.join(log_folder, "KDefault.ini"), "w") as f:
            f.write(ready_properties(os.path.join(home, "override.log")))
    return home


def ready_properties(log_file):
    return ("log4j.rootLogger = Info, kAppender\n"
            "log4j.appender.kAppender = org.apache.log4j.RollingFileAppender\n"
            "log4j.appender.kAppender.MaxFileSize = 5MB\n"
            "log4j.appender.kAppender.MaxBackupIndex = 1\n"
            f"log4j.appender.kAppender.File = {log_file}\n"
            "log4j.appender.kAppender.layout = org.apache.log4j.PatternLayout\n"
            "log4j.appender.kAppender.layout.ConversionPattern = %d{yyyy-MM-dd HH:mm:ss} [%5p] %f(%L) %M - %m%n\n")


def alternate(commands, runs, batch):
    """Per command, the wall times of its batches, hyperfine batches taken in turn (one round: one batch each)."""
    rounds = {name: [] for name, _, _ in commands}
    with tempfile.TemporaryDirectory() as scratch:
        export = os.path.join(scratch, "batch.json")
        for _ in range(max(1, runs // batch)):
            for name, argv, env in commands:
                subprocess.run(["hyperfine", "--shell=none", "--ignore-failure", "--style=none", "--warmup=1",
                                f"--runs={batch}", "--output=null", f"--export-json={export}",
                                shlex.join(argv)],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
                with open(export) as f:
                    rounds[name].append(json.load(f)["results"][0]["times"])
    return rounds


def ratio_by_round(rounds, name, reference):
    """Median and quartiles of a command's batch median over the reference's, round by round."""
    ratios = [statistics.median(a) / statistics.median(b) for a, b in zip(rounds[name], rounds[reference])]
    if len(ratios) < 4:
        return f"{statistics.median(ratios):.3f} by round ({len(ratios)} rounds)"
    q1, q2, q3 = statistics.quantiles(ratios, n=4)
    return f"{q2:.3f} by round, quartiles {q1:.3f} to {q3:.3f} ({len(ratios)} rounds)"


def callgrind_split(argv, env):
    """Self instructions of one run, by binary."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        names, totals, current, after_call = {}, {}, "?", False
        with open(out, errors="replace") as f:
            for line in f:
                if line.startswith("cob="):
                    m = re.match(r"cob=\((\d+)\) (.*)", line.strip())
                    if m:
                        names[m.group(1)] = m.group(2)
                elif line.startswith("ob="):
                    m = re.match(r"ob=\((\d+)\)(?: (.*))?", line.strip())
                    if m:
                        if m.group(2):
                            names[m.group(1)] = m.group(2)
                        current = names.get(m.group(1), m.group(1))
                    else:
                        current = line[3:].strip()
                elif line.startswith("calls="):
                    after_call = True
                elif line[:1].isdigit() or line[:1] in "+-*":
                    fields = line.split()
                    if not after_call and len(fields) >= 2:
                        totals[current] = totals.get(current, 0) + int(fields[1])
                    after_call = False
        return totals


def wine_of(program):
    """(prefix suffix, loader) for a PE file, by its machine field, as wine-run.sh chooses."""
    with open(program, "rb") as f:
        data = f.read(4096)
    pe = int.from_bytes(data[0x3C:0x40], "little")
    machine = int.from_bytes(data[pe + 4:pe + 6], "little")
    return ("win32", "/usr/lib/wine/wine") if machine == 0x14C else ("win64", "/usr/lib/wine/wine64")


def shipped_binaries(build):
    """The product's binaries as the build's release manifest declares them; None where it declares no package."""
    try:
        manifest = Manifest.load(build)
    except FileNotFoundError:
        return None
    return [entry for entry in manifest.product() if entry.is_binary]


def stage_shipped(bin_folder, binaries, stage):
    """The build's programs in STAGE, with the product's binaries replaced by the bytes that ship.

    Each shipped binary takes its packaged place (the logging module's DLLs
    in their subfolder, which the launcher loads them from), and the DLLs
    also stand beside the programs, where the configure-only reference, a
    plain program linked with the library, finds them: both load the same
    bytes."""
    shutil.copytree(bin_folder, stage, ignore=shutil.ignore_patterns("*.pdb"))
    for entry in binaries:
        placed = os.path.join(stage, os.path.relpath(entry.path, "bin"))
        shutil.copyfile(entry.built, placed)
        if os.path.dirname(placed) != stage:
            shutil.copyfile(entry.built, os.path.join(stage, os.path.basename(entry.path)))


def wine_path(path):
    """PATH on Wine's drive Z:, which is the Unix root."""
    return "Z:" + path.replace("/", "\\")


def check_wine_starts(launcher, reference, env, reference_log):
    """None when the launcher loaded the library and the reference made its log file, else why not."""
    traced = subprocess.run(launcher, env=dict(env, KESTOVA_TRACE="1"), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, check=False)
    trace = traced.stderr.decode("utf-8", "replace").splitlines()
    print("one traced start of the launcher:")
    for line in trace:
        if re.search(r"logging|liblog4cxx|KestovaLog", line):
            print(f"  {line}")
    if not any("liblog4cxx.dll" in line for line in trace) or any("without the logging library" in line
                                                                  for line in trace):
        return "the launcher configured no logging library, so its start is not the product's"
    subprocess.run(reference, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    if not os.path.isfile(reference_log):
        return f"the configure-only reference made no log file ({reference_log}), so it configured nothing"
    return None


def load_average():
    return ", ".join(f"{value:.2f}" for value in os.getloadavg())


def main():
    args = sys.argv[1:]
    if "--help" in args or "-h" in args:
        print(__doc__)
        return 0
    values = {"--runs": 100, "--batch": 10}
    flags, rest = set(), []
    while args:
        word = args.pop(0)
        if word in values and args and args[0].isdigit() and int(args[0]) > 0:
            values[word] = int(args.pop(0))
        elif word == "--wine":
            flags.add(word)
        elif word.startswith("-") or rest:
            print(f"bench-startup.py: unexpected argument {word!r}\n{__doc__}", file=sys.stderr)
            return 2
        else:
            rest.append(word)
    if not rest:
        print(__doc__, file=sys.stderr)
        return 2
    bin_folder = os.path.abspath(rest[0])
    runs, batch = values["--runs"], values["--batch"]
    wine = "--wine" in flags
    build = os.path.dirname(bin_folder)
    # Under Wine the starts' files lie beside the build's prefix, on the same
    # file system as the launcher's own.
    root = tempfile.mkdtemp(prefix="kl-bench-", dir=build if wine else None)
    try:
        if wine:
            # The wrapper prepares the prefix and a lasting server once; the
            # timed starts then call the loader itself, as a user's start would.
            wrapper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run.sh")
            subprocess.run([wrapper, os.path.join(bin_folder, "bare_handoff.exe")], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            arch, loader = wine_of(os.path.join(bin_folder, "KestovaLink.exe"))
            env = dict(os.environ, WINEPREFIX=os.path.join(build, "wineprefix-" + arch),
                       WINEDEBUG="-all", LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
            binaries = shipped_binaries(build)
            programs = bin_folder
            if binaries is None:
                print("no release manifest: the build's own bin/ (GCC runtime DLLs as Debian installs them)")
            else:
                programs = os.path.join(root, "bin")
                stage_shipped(bin_folder, binaries, programs)
                print("shipped binaries (release-manifest.json), bytes as built, before signing:")
                for entry in binaries:
                    print(f"  {os.path.getsize(entry.built):10d}  {entry.path}")
            reference_log = os.path.join(root, "reference.log")
            ready = os.path.join(root, "ready.ini")
            with open(ready, "w") as f:
                f.write(ready_properties(wine_path(reference_log).replace("\\", "/")))
            exe = lambda name: [loader, os.path.join(programs, name + ".exe")]
            reference = exe("configure_reference") + [wine_path(ready)]
            failure = check_wine_starts(exe("KestovaLink"), reference, env, reference_log)
            if failure:
                print(f"not measured: {failure}", file=sys.stderr)
                return 1
            commands = [("launcher", exe("KestovaLink"), env), ("configure-only reference", reference, env),
                        ("documents hand-off", exe("documents_handoff"), env),
                        ("bare hand-off", exe("bare_handoff"), env)]
        else:
            generated = dict(os.environ, HOME=prepare_home(root, False), XDG_CONFIG_HOME="")
            overridden = dict(os.environ, HOME=prepare_home(root, True), XDG_CONFIG_HOME="")
            ready = os.path.join(root, "ready.ini")
            with open(ready, "w") as f:
                f.write(ready_properties(os.path.join(root, "reference.log")))
            launcher = [os.path.join(bin_folder, "KestovaLink")]
            commands = [("launcher, generated", launcher, generated),
                        ("launcher, override", launcher, overridden),
                        ("configure-only reference", [os.path.join(bin_folder, "configure_reference"), ready],
                         generated),
                        ("bare hand-off", [os.path.join(bin_folder, "bare_handoff")], generated)]
        print(f"load average (1, 5, 15 min) before: {load_average()}")
        rounds = alternate(commands, runs, batch)
        medians = {name: statistics.median(t for batch_times in taken for t in batch_times)
                   for name, taken in rounds.items()}
        taken = sum(len(batch_times) for batch_times in next(iter(rounds.values())))
        print(f"hyperfine, {taken} runs each in alternating batches of {batch}; median wall time")
        for name, value in medians.items():
            print(f"  {name:28s} {value * 1000:8.2f} ms")
        print(f"load average (1, 5, 15 min) after: {load_average()}")
        if wine:
            for reference in ("configure-only reference", "documents hand-off", "bare hand-off"):
                print(f"  launcher / {reference}: {medians['launcher'] / medians[reference]:.3f}; "
                      f"{ratio_by_round(rounds, 'launcher', reference)}")
            # What each step adds to the bare hand-off, from the medians.
            step = lambda a, b: (medians[a] - medians[b]) * 1000
            print("  loading and configuring the library (configure-only reference - bare hand-off): "
                  f"{step('configure-only reference', 'bare hand-off'):+.2f} ms")
            # The library imports shell32 as well, so the reference loads
            # what the Documents lookup loads: the lookup's share is not
            # this difference.
            print("  the Documents lookup with the libraries it loads (documents hand-off - bare hand-off): "
                  f"{step('documents hand-off', 'bare hand-off'):+.2f} ms")
            beyond = step('launcher', 'configure-only reference')
            print(f"  the launcher beyond the configure-only reference: {beyond:+.2f} ms, "
                  f"{beyond / (medians['launcher'] * 10):.1f}% of its start")
        else:
            reference = medians["configure-only reference"]
            for name in ("launcher, generated", "launcher, override"):
                print(f"  {name} / configure-only reference: {medians[name] / reference:.3f}; "
                      f"{ratio_by_round(rounds, name, 'configure-only reference')}")
            if shutil.which("valgrind"):
                totals = callgrind_split(launcher, generated)
                whole = sum(totals.values())
                print(f"one start under callgrind: {whole} instructions")
                for name, value in sorted(totals.items(), key=lambda item: -item[1])[:12]:
                    print(f"  {value / whole * 100:6.2f}%  {value:12d}  {name}")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

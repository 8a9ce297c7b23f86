#!/usr/bin/env python3
"""Writes app/StartupOrder.ld: the code sections the full-screen start runs, laid out first.

A start maps the program's code in blocks around each page it runs (the kernel reads ahead
and maps 64 KiB about a fault), so functions run at start-up that lie scattered among the
shell's formats and the C++ library make most of the binary resident. The linker script
this writes gathers the sections of those functions, and the static initialisers, into one
output section before the rest of the code.

Run it on a build (cmake --build --preset default) after changing what the start runs; the
benchmark build/bench/StartupBench shows when the layout has gone stale. It needs valgrind:
the built program starts under callgrind in a pseudo-terminal of 80 x 25, its counts are
dumped once the title page is drawn, and each function run up to then is found in the link
map (build/tapolog.map) by its address, which gives its input section.

    tools/startup_order.py [BUILD_DIRECTORY]
"""

import bisect
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAST_ROW = b"Press any key"


def run_to_title_page(program, out_file):
    """Starts the program under callgrind and dumps its counts when the title page shows."""
    directory = tempfile.mkdtemp(prefix="tapolog-startup-order-")
    pid, master = pty.fork()
    if pid == 0:
        import fcntl
        import termios

        os.chdir(directory)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        command = ["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no",
                   "--callgrind-out-file=" + out_file, program]
        os.execvpe(command[0], command, {"TERM": "xterm-256color", "LANG": "C.UTF-8",
                                         "PATH": "/usr/bin:/bin"})
    output = b""
    deadline = time.time() + 120
    while LAST_ROW not in output and time.time() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                output += os.read(master, 65536)
            except OSError:
                break
    if LAST_ROW not in output:
        os.kill(pid, signal.SIGKILL)
        sys.exit("the title page did not come")
    # Callgrind takes the request when the program next runs: wait for the whole dump.
    subprocess.run(["callgrind_control", "--dump", str(pid)], check=True,
                   stdout=subprocess.DEVNULL)
    dump, size, deadline = out_file + ".1", -1, time.time() + 60
    while time.time() < deadline:
        time.sleep(0.5)
        if os.path.exists(dump) and os.path.getsize(dump) == size > 0:
            break
        size = os.path.getsize(dump) if os.path.exists(dump) else -1
    os.kill(pid, signal.SIGTERM)
    try:
        while select.select([master], [], [], 5)[0]:
            if not os.read(master, 65536):
                break
    except OSError:
        pass
    os.waitpid(pid, 0)
    shutil.rmtree(directory, ignore_errors=True)
    if not os.path.exists(dump):
        sys.exit("callgrind wrote no counts at the title page")
    return dump


def functions_run(counts, program):
    """The names of the program's own functions in a callgrind dump."""
    names, current = set(), None
    with open(counts, errors="replace") as dump:
        for line in dump:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                current = line[3:]
            elif line.startswith("fn=") and current == program:
                names.add(re.sub(r"'\d+$", "", line[3:]))
    return names


def input_sections(link_map):
    """(address, size, section name) of each input section in the map's .text, by address."""
    sections, inside, pending = [], False, None
    with open(link_map) as lines:
        for line in lines:
            line = line.rstrip("\n")
            if re.match(r"^\.text(\.start)? ", line) or line == ".text":
                inside = True
                continue
            if inside and re.match(r"^\.\S", line):
                inside = line.startswith(".text")
                continue
            if not inside:
                continue
            whole = re.match(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S", line)
            if whole:
                pending = None
                sections.append((int(whole[2], 16), int(whole[3], 16), whole[1]))
                continue
            named = re.match(r"^ (\.\S+)$", line)
            if named:
                pending = named[1]
                continue
            placed = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S", line)
            if placed and pending:
                sections.append((int(placed[1], 16), int(placed[2], 16), pending))
                pending = None
    return sorted(s for s in sections if s[1] > 0)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "build"))
    program = os.path.join(build, "tapolog")
    with tempfile.TemporaryDirectory() as scratch:
        names = functions_run(run_to_title_page(program, os.path.join(scratch, "callgrind")),
                              program)
    addresses = {}
    symbols = subprocess.run(["nm", "--defined-only", program], capture_output=True,
                             text=True, check=True).stdout
    for line in symbols.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tTwW":
            addresses.setdefault(fields[2], int(fields[0], 16))
    sections = input_sections(os.path.join(build, "tapolog.map"))
    starts = [section[0] for section in sections]
    # A section of a whole object (one compiled without a section per function) would
    # bring all of that object along: those stay where they are.
    whole = {".text", ".text.unlikely", ".text.startup", ".text.hot"}
    chosen = []
    for name in sorted(names):
        if name not in addresses:
            continue
        index = bisect.bisect_right(starts, addresses[name]) - 1
        if index < 0 or addresses[name] >= sections[index][0] + sections[index][1]:
            continue
        section = sections[index][2]
        if section not in whole and section not in chosen:
            chosen.append(section)
    with open(os.path.join(HERE, "app", "StartupOrder.ld"), "w") as script:
        script.write(
            "/* The code the full-screen start runs, gathered before the rest so that a start\n"
            "   maps few pages of the program: written by tools/startup_order.py. A section\n"
            "   named here that a build lacks is passed over. */\n"
            "SECTIONS\n{\n  .text.start :\n  {\n    *(.text.startup .text.startup.*)\n")
        for section in chosen:
            script.write(f"    *({section})\n")
        script.write("  }\n}\nINSERT BEFORE .text;\n")
    print(f"app/StartupOrder.ld: {len(chosen)} sections of {len(names)} functions run")


if __name__ == "__main__":
    main()

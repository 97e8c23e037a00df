#!/usr/bin/env python3
"""Quillpeek as file managers start it.

Runs the real program under a test home (XDG_DATA_HOME, XDG_CONFIG_HOME), checks that its first
start writes the context-menu entries and that a second start changes nothing, then runs every
entry the way its file manager runs it, on a path holding blanks, quotes, "$", "`", "\\" and
"%", and checks that the path arrives unchanged. Last, a new Quillpeek ends the running one of
the same user and leaves other programs alone, and --unregister takes out exactly what it wrote.

Usage: file_manager_entries_test.py PATH_TO_QUILLPEEK
"""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

TIMEOUT = 60


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def wait_for(condition, what):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def snapshot(root):
    states = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            st = os.stat(path)
            with open(path, "rb") as f:
                states[path] = (st.st_ino, st.st_mtime_ns, st.st_mode, f.read())
    return states


def key_file_value(path, group, key):
    """The raw value of KEY in GROUP, unescaped as key files are."""
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith("["):
                current = line[1:-1]
            elif current == group and line.startswith(key + "="):
                raw = line[len(key) + 1:]
                out, i = "", 0
                while i < len(raw):
                    if raw[i] == "\\" and i + 1 < len(raw):
                        out += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}[raw[i + 1]]
                        i += 2
                    else:
                        out += raw[i]
                        i += 1
                return raw, out
    fail(f"{path}: no {key} in [{group}]")


def main():
    quillpeek = sys.argv[1]
    root = tempfile.mkdtemp(prefix="quillpeek-entries-")
    try:
        run_all(quillpeek, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("ok")


def run_all(quillpeek, root):
    data, config = os.path.join(root, "data"), os.path.join(root, "config")
    program_dir = os.path.join(root, "bin dir 'q' \"d\" $HOME 100%")
    os.makedirs(program_dir)
    # A name of its own, so that its single-instance rule ends no other test's Quillpeek.
    program = os.path.join(program_dir, "qp-entries-test")
    shutil.copy2(quillpeek, program)
    env = dict(os.environ, XDG_DATA_HOME=data, XDG_CONFIG_HOME=config,
               QUILLMARK_HOME=os.path.join(root, "home"), QT_QPA_PLATFORM="offscreen")
    quit_env = dict(env, QUILLMARK_QUIT_AFTER_START="1")

    subprocess.run([program], env=quit_env, check=True, timeout=TIMEOUT)
    entries = {
        "dolphin file": f"{data}/kio/servicemenus/quillpeek-file.desktop",
        "dolphin folder": f"{data}/kio/servicemenus/quillpeek-folder.desktop",
        "nautilus file": f"{data}/nautilus/scripts/查看或编辑该文件标签",
        "nautilus folder": f"{data}/nautilus/scripts/查看或编辑该目录标签",
        "nemo file": f"{data}/nemo/actions/quillpeek-file.nemo_action",
        "nemo folder": f"{data}/nemo/actions/quillpeek-folder.nemo_action",
        "application": f"{data}/applications/quillpeek.desktop",
        "thunar": f"{config}/Thunar/uca.xml",
    }
    for what, path in entries.items():
        if not os.path.isfile(path):
            fail(f"{what}: {path} missing after the first start")
    first = snapshot(root)
    subprocess.run([program], env=quit_env, check=True, timeout=TIMEOUT)
    if snapshot(root) != first:
        fail("a second start changed the entries")

    target_dir = os.path.join(root, "obj dir $(x)")
    os.makedirs(target_dir)
    target = os.path.join(target_dir, "a b 'c' \"d\" $HOME `id` \\e %f.txt")
    open(target, "w").close()

    # Every entry, as its file manager runs it, starting the real program on the odd path: a
    # path that did not arrive unchanged would make Quillpeek report an unreadable object and
    # wait for an answer instead of leaving.
    launches = launches_for(entries, target)
    for what, launch in launches:
        started = time.monotonic()
        launch(quit_env)
        print(f"{what}: ok ({time.monotonic() - started:.1f}s)")

    # The same entries with a recorder in the program's place: the exact argument vector.
    record = os.path.join(root, "args")
    os.replace(program, program + ".real")
    with open(program, "w") as f:
        f.write('#!/bin/sh\nprintf "%s\\0" "$@" > "$RECORD.tmp" && mv "$RECORD.tmp" "$RECORD"\n')
    os.chmod(program, 0o755)
    record_env = dict(env, RECORD=record)
    for what, launch in launches:
        if os.path.exists(record):
            os.remove(record)
        launch(record_env)
        wait_for(lambda: os.path.exists(record), what + " to start the program")
        with open(record, "rb") as f:
            args = f.read().split(b"\0")[:-1]
        if args != [os.fsencode(target)]:
            fail(f"{what}: the program got {args!r}")
    os.replace(program + ".real", program)

    single_instance(quillpeek, root, env, target)
    unregister(program, env, entries, data, config)


def unregister(program, env, entries, data, config):
    """--unregister takes out what Quillpeek wrote and nothing of the user's."""
    mine = os.path.join(data, "nautilus/scripts/mine")
    with open(mine, "w") as f:
        f.write("#!/bin/sh\n# X-Quillpeek-Entry=true\n")
    done = subprocess.run([program, "--unregister"], env=env, timeout=TIMEOUT,
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"--unregister exited {done.returncode}: {done.stderr}")
    for what, path in entries.items():
        if what != "thunar" and os.path.lexists(path):
            fail(f"{what}: {path} still there after --unregister")
        if what != "thunar" and f"removed {path}" not in done.stdout:
            fail(f"{what}: not reported as removed: {done.stdout}")
    with open(os.path.join(config, "Thunar/uca.xml"), encoding="utf-8") as f:
        if "quillpeek-file" in f.read():
            fail("Quillpeek's Thunar actions are still there after --unregister")
    if not os.path.isfile(mine):
        fail("--unregister removed the user's own script")
    print("unregister: ok")


def launches_for(entries, target):
    def run(argv, env, cwd=None, wait=True):
        process = subprocess.Popen(argv, env=env, cwd=cwd)
        if wait:
            if process.wait(timeout=TIMEOUT) != 0:
                fail(f"{argv!r} ended with {process.returncode}")

    def nautilus(script, relative):
        folder, name = os.path.split(target)
        return lambda env: run([script, name if relative else target], env, cwd=folder)

    def desktop_action(entry, group):
        raw, _ = key_file_value(entry, group, "Exec")
        def launch(env):
            # A minimal application entry with the same Exec line, started by GLib's launcher.
            desktop = os.path.join(os.path.dirname(target), "..", "launch.desktop")
            with open(desktop, "w", encoding="utf-8") as f:
                f.write(f"[Desktop Entry]\nType=Application\nName=t\nExec={raw}\n")
            gio_run(desktop, env)
        return launch

    def gio_run(desktop, env):
        # gio starts the program and returns; wait for the program's own exit through /proc.
        before = set(os.listdir("/proc"))
        run(["gio", "launch", desktop, target], env)
        wait_for(lambda: not any(is_ours(p) for p in set(os.listdir("/proc")) - before),
                 "the launched program to leave")

    def shell_command(command, field):
        return lambda env: run(shlex.split(command.replace(field, shlex.quote(target))), env)

    def nemo(entry):
        _, value = key_file_value(entry, "Nemo Action", "Exec")
        return shell_command(value, "%F")

    def thunar(group_id):
        for action in ET.parse(entries["thunar"]).getroot():
            if action.findtext("unique-id") == group_id:
                return shell_command(action.findtext("command"), "%f")
        fail("thunar: no action " + group_id)

    return [
        ("nautilus file, relative name", nautilus(entries["nautilus file"], True)),
        ("nautilus folder, full path", nautilus(entries["nautilus folder"], False)),
        ("dolphin file", desktop_action(entries["dolphin file"], "Desktop Action viewFileTags")),
        ("dolphin folder",
         desktop_action(entries["dolphin folder"], "Desktop Action viewFolderTags")),
        ("application entry", lambda env: gio_run(entries["application"], env)),
        ("nemo file", nemo(entries["nemo file"])),
        ("nemo folder", nemo(entries["nemo folder"])),
        ("thunar file", thunar("quillpeek-file")),
        ("thunar folder", thunar("quillpeek-folder")),
    ]


def is_ours(pid):
    try:
        exe = os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return False
    return os.path.basename(exe).startswith("qp-entries-test")


def single_instance(quillpeek, root, env, target):
    solo = os.path.join(root, "qp-solo-test")
    other = os.path.join(root, "qp-other-test")
    shutil.copy2(quillpeek, solo)
    shutil.copy2(quillpeek, other)
    # A fresh test home: the first Quillpeek writing its entries there shows that it is past
    # its own ending of other instances, so the two cannot end each other.
    fresh = dict(env, XDG_DATA_HOME=os.path.join(root, "solo-data"),
                 XDG_CONFIG_HOME=os.path.join(root, "solo-config"))
    marker = os.path.join(fresh["XDG_DATA_HOME"], "applications", "quillpeek.desktop")
    first = subprocess.Popen([solo, target], env=fresh)
    bystander = subprocess.Popen([other, target], env=env)
    try:
        wait_for(lambda: os.path.exists(marker), "the first Quillpeek to start")
        quit_env = dict(fresh, QUILLMARK_QUIT_AFTER_START="1")
        subprocess.run([solo, target], env=quit_env, check=True, timeout=TIMEOUT)
        try:
            code = first.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("a second Quillpeek did not end the first one")
        if code != -signal.SIGTERM:
            fail(f"the first Quillpeek ended with {code}, not by SIGTERM")
        if bystander.poll() is not None:
            fail("a program under another name was ended")
    finally:
        for process in (first, bystander):
            process.kill()
            process.wait(timeout=TIMEOUT)
    print("single instance: ok")


if __name__ == "__main__":
    main()

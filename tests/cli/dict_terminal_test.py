#!/usr/bin/env python3
"""quillmark-cli dict on a terminal: passwords are asked without echo, asked twice when new,
and the import asks before it replaces the tags."""
import os
import pty
import select
import sys
import tempfile


def read_some(fd, shown):
    """The next output of the terminal; fails the test when the program shows nothing for long."""
    ready, _, _ = select.select([fd], [], [], 30)
    if not ready:
        sys.exit(f"FAIL: the program stopped answering\n{shown.decode(errors='replace')}")
    return os.read(fd, 1024)


def run(cli, home, args, answers):
    """Runs the CLI on a new pseudo terminal, answering each prompt in turn; returns the exit
    status and everything the terminal showed."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["QUILLMARK_HOME"] = home
        os.environ.pop("QUILLMARK_PASSWORD_FILE", None)
        os.execv(cli, [cli] + args)
    shown = b""
    for answer in answers:
        while not shown.rstrip().endswith((b":", b"]")):
            chunk = read_some(fd, shown)
            if not chunk:
                break
            shown += chunk
        os.write(fd, answer)
        shown += b"|"
    try:
        while chunk := read_some(fd, shown):
            shown += chunk
    except OSError:  # the terminal closes with the program
        pass
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), shown.decode()


def check(condition, what, shown):
    if not condition:
        sys.exit(f"FAIL: {what}\n{shown}")


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else ""
    if not os.access(cli, os.X_OK):
        sys.exit(f"FAIL: quillmark-cli is not built (expected it at [{cli}])")
    with tempfile.TemporaryDirectory() as home:
        rc, shown = run(cli, home, ["dict", "add", "甲"], [])
        check(rc == 0 and "0 甲" in shown, "add", shown)

        rc, shown = run(cli, home, ["dict", "password"], [b"pw-one\n", b"pw-two\n"])
        check(rc == 2 and "differ" in shown, "two different new passwords are refused", shown)

        rc, shown = run(cli, home, ["dict", "password"], [b"pw-one\n", b"pw-one\n"])
        check(rc == 0 and "encrypted" in shown, "encrypt", shown)
        check("pw-one" not in shown, "the new password is not echoed", shown)

        rc, shown = run(cli, home, ["dict", "list"], [b"pw-one\n"])
        check(rc == 0 and "0 甲" in shown and "pw-one" not in shown, "list with the password", shown)

        rc, shown = run(cli, home, ["dict", "list"], [b"wrong\n"])
        check(rc == 3 and "wrong password" in shown, "a wrong password", shown)

        rc, shown = run(cli, home, ["dict", "import"], [b"n\n"])
        check(rc == 3 and "cancelled" in shown, "declining the import", shown)
    print("cli dict on a terminal: all checks passed")


if __name__ == "__main__":
    main()

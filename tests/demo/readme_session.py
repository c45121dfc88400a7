"""Runs the README's lines that keep a sample service for a shell session, as a user pastes them.

    readme_session.py --bin <folder of halvcmd and the sample service> --readme <README.md>

The lines are the shell code block that starts the sample service. They run in bash, with the
folder of the build in place of build/release/bin and a free port in place of the README's. They
must list the vaults when the port is free, and end at once, naming the port and running no
command, when another program holds it.
"""

import argparse
import pathlib
import re
import socket
import subprocess
import sys

# Only a hang: the lines take a second, and a machine at a load of sixty a small part of this.
HANG_LIMIT = 300
BUILT = "build/release/bin"
PORT = re.compile(r"^export HALVANE_PORT=(\d+)\b", re.MULTILINE)
LISTED = "/srv/backups"


def session_block(readme):
    blocks = re.findall(r"^```sh\n(.*?)^```$", readme.read_text(encoding="utf-8"), re.M | re.S)
    for block in blocks:
        if "sample_service" in block:
            return block
    raise SystemExit(f"{readme}: no shell block starts the sample service")


def run(block, folder, port):
    lines = PORT.sub(f"export HALVANE_PORT={port}", block.replace(BUILT, folder))
    # What a user does at the end: stop the service and leave its folder.
    lines += 'kill $service 2>/dev/null; wait $service; rm -rf "$HOME"\n'
    try:
        done = subprocess.run(["bash", "-c", lines], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=HANG_LIMIT,
                              text=True)
    except subprocess.TimeoutExpired:
        raise SystemExit(f"With port {port}, the lines had not ended after {HANG_LIMIT} s")
    return done


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--readme", required=True, type=pathlib.Path)
    arguments = parser.parse_args()
    block = session_block(arguments.readme)
    if not PORT.search(block):
        raise SystemExit("The README's session sets no HALVANE_PORT")
    folder = str(pathlib.Path(arguments.bin).resolve())

    with socket.socket() as holder:
        holder.bind(("127.0.0.1", 0))
        holder.listen()
        port = holder.getsockname()[1]
        taken = run(block, folder, port)
    # The service ends by itself, naming the port, and the lines then run no command: a service
    # that stayed on would keep the lines waiting until the hang's limit.
    if f"port {port}" not in taken.stderr or LISTED in taken.stdout:
        print(f"With port {port} taken, the lines printed:\n"
              f"{taken.stdout}\n{taken.stderr}")
        return 1

    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    free = run(block, folder, port)
    if LISTED not in free.stdout:
        print(f"With port {port} free, the lines printed:\n{free.stdout}\n{free.stderr}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

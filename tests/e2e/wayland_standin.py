# A stand-in for a Wayland compositor's socket, for the start's bounds on a display:
#   python3 wayland_standin.py PATH MODE
#   answer   takes every connection and answers each wl_display.sync (nothing else), as a
#            compositor that offers no globals
#   mute     takes every connection and never says a word
#   garbage  takes every connection and answers with bytes that are no Wayland message
#   full     never takes a connection, its backlog filled, so that a connect waits
# The socket is made under PATH.tmp and renamed into place once it is ready.
import os
import select
import socket
import struct
import sys
import time

path, mode = sys.argv[1], sys.argv[2]
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path + ".tmp")
held = []
if mode == "full":
    listener.listen(0)
    # Fill the backlog from here: connects that do not block until it is full.
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(path + ".tmp")
        except BlockingIOError:
            s.close()
            break
        held.append(s)
    os.rename(path + ".tmp", path)
    while True:
        time.sleep(3600)

listener.listen(16)
os.rename(path + ".tmp", path)
clients = []
while True:
    ready, _, _ = select.select([listener] + clients, [], [])
    for s in ready:
        if s is listener:
            client, _ = listener.accept()
            clients.append(client)
            if mode == "garbage":
                client.sendall(b"\xde\xad\xbe\xef" * 8)
            continue
        try:
            data = s.recv(4096)
        except OSError:
            data = b""
        if not data:
            clients.remove(s)
            s.close()
            continue
        if mode != "answer":
            continue
        while len(data) >= 8:
            sender, word = struct.unpack("=II", data[:8])
            size, opcode = word >> 16, word & 0xFFFF
            if size < 8 or len(data) < size:
                break
            if sender == 1 and opcode == 0 and size == 12:  # wl_display.sync
                (callback,) = struct.unpack("=I", data[8:12])
                try:
                    s.sendall(struct.pack("=III", callback, 12 << 16, 1))  # wl_callback.done
                    s.sendall(struct.pack("=III", 1, (12 << 16) | 1, callback))  # delete_id
                except OSError:
                    break
            data = data[size:]

#!/usr/bin/python3
"""Scripted name servers of the mail tests, one per loopback address on port 53.

  127.0.53.1  answers every query with RCODE 3 (name error)
  127.0.53.2  three exchangers: third.mail.test, first.mail.test, second.mail.test
  127.0.53.3  never answers
  127.0.53.4  a broken reply chosen by the first label of the question (see BROKEN)
  127.0.53.5  an empty answer (no error, no records)

Every query is logged as "address id-in-hex name query-in-hex" to the log file.
(Wine binds UDP sockets to the whole interface, so these servers cannot run inside the tests.)
"""
import socket
import struct
import sys
import threading

log_path = sys.argv[1]
log_lock = threading.Lock()


def name(text):
    out = b""
    for label in text.split("."):
        if label:
            out += bytes([len(label)]) + label.encode()
    return out + b"\0"


def parse(query):
    qid = struct.unpack(">H", query[:2])[0]
    pos, labels = 12, []
    while pos < len(query) and query[pos] != 0:
        n = query[pos]
        labels.append(query[pos + 1:pos + 1 + n].decode("ascii", "replace"))
        pos += n + 1
    return qid, ".".join(labels), query[12:pos + 5]


def header(qid, rcode, qd, an):
    return struct.pack(">HBBHHHH", qid, 0x81, 0x80 | rcode, qd, an, 0, 0)


def mx(preference, exchange, rtype=15, rclass=1):
    rdata = struct.pack(">H", preference) + name(exchange)
    return b"\xc0\x0c" + struct.pack(">HHIH", rtype, rclass, 3600, len(rdata)) + rdata


def answer(rtype, rclass, rdata, rdlength=None):
    n = len(rdata) if rdlength is None else rdlength
    return b"\xc0\x0c" + struct.pack(">HHIH", rtype, rclass, 60, n) + rdata


def good(qid, question):
    return header(qid, 0, 1, 1) + question + mx(10, "good.mail.test")


def broken(qid, first, question):
    base = header(qid, 0, 1, 1) + question
    offset = len(base) + 12 + 2
    replies = {
        "loop": [base + answer(15, 1, b"\x00\x0a" + bytes([0xC0 | offset >> 8, offset & 0xFF]))],
        "forward": [base + answer(15, 1, b"\x00\x0a\xc5\xff")],
        "short": [(header(qid, 0, 1, 3) + question + mx(10, "kept.mail.test") +
                   mx(20, "cut.mail.test"))[:-4]],
        "wrongtype": [header(qid, 0, 1, 2) + question + answer(1, 1, b"\x7f\0\0\1") +
                      mx(10, "cname.mail.test", rtype=5)],
        "label": [base + answer(15, 1, b"\x00\x0a\x50ab\x00")],
        "header": [header(qid, 0, 1, 1)],
        "wrongid": [good(qid ^ 0x5A5A, question), good(qid, question)],
        "wrongq": [header(qid, 0, 1, 1) + name("evil.test") + b"\x00\x0f\x00\x01" +
                   mx(10, "evil.mail.test"), good(qid, question)],
        "big": [good(qid, question) + b"\xff" * 4000, good(qid, question)],
        "servfail": [header(qid, 2, 1, 0) + question],
    }
    return replies.get(first, [good(qid, question)])


def replies_for(address, query):
    qid, qname, question = parse(query)
    if address == "127.0.53.1":
        return [header(qid, 3, 1, 0) + question]
    if address == "127.0.53.2":
        return [header(qid, 0, 1, 3) + question + mx(30, "third.mail.test") +
                mx(10, "first.mail.test") + mx(20, "second.mail.test")]
    if address == "127.0.53.3":
        return []
    if address == "127.0.53.4":
        return broken(qid, qname.split(".")[0], question)
    return [header(qid, 0, 1, 0) + question]


def serve(address):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, 53))
    while True:
        query, peer = s.recvfrom(1500)
        if len(query) < 12:
            continue
        qid, qname, _ = parse(query)
        with log_lock, open(log_path, "a") as f:
            f.write("%s %04x %s %s\n" % (address, qid, qname, query.hex()))
        for reply in replies_for(address, query):
            s.sendto(reply, peer)


threads = [threading.Thread(target=serve, args=("127.0.53.%d" % i,), daemon=True) for i in range(1, 6)]
for t in threads:
    t.start()
for t in threads:
    t.join()

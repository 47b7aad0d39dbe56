#!/usr/bin/python3
"""The SMTP server of the mail tests: stores every mail it accepts in a spool folder.

For mail n it writes n.eml (the message as received, dot-stuffing undone), n.body (the body
after its transfer encoding is decoded) and n.env (where it arrived, HELO, envelope and whether
QUIT followed), so that tests can check what really came over the wire. Recipients whose local
part is "tempfail" get 450 at RCPT TO, "reject" gets 554 at the end of data.
"""
import asyncio
import email
import email.policy
import os
import sys

from aiosmtpd.smtp import SMTP

spool = sys.argv[1]
addresses = sys.argv[2:]
counter = 0


class Sink:
    def __init__(self, local):
        self.local = local

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@")[0] == "tempfail":
            return "450 mailbox busy, try later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global counter
        if any(r.split("@")[0] == "reject" for r in envelope.rcpt_tos):
            return "554 not accepted"
        counter += 1
        base = os.path.join(spool, "%d" % counter)
        raw = envelope.original_content or b""
        message = email.message_from_bytes(raw, policy=email.policy.compat32)
        body = message.get_payload(decode=True) or b""
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".body", "wb") as f:
            f.write(body)
        with open(base + ".env.tmp", "w") as f:
            f.write("local %s\nhelo %s\nfrom %s\nrcpt %s\n" % (
                self.local, session.host_name, envelope.mail_from, " ".join(envelope.rcpt_tos)))
        os.replace(base + ".env.tmp", base + ".env")
        session.stored_base = base
        return "250 Message accepted for delivery"

    async def handle_QUIT(self, server, session, envelope):
        base = getattr(session, "stored_base", None)
        if base:
            with open(base + ".quit", "w") as f:
                f.write("quit\n")
        return "221 Bye"


async def main():
    loop = asyncio.get_running_loop()
    for local in addresses:
        handler = Sink(local)
        await loop.create_server(
            lambda h=handler: SMTP(h, hostname="sink.test", data_size_limit=0,
                                   decode_data=False, enable_SMTPUTF8=False),
            host=local, port=25)
    with open(os.path.join(spool, "ready"), "w") as f:
        f.write("ready\n")
    await asyncio.Event().wait()


asyncio.run(main())

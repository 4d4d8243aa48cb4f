"""A file and a folder encrypted through the windows and decrypted into chosen folders, byte
for byte; a wrong password is refused with its message and writes nothing."""

import os

from desktop import E2EError
from protection import PASSWORD, decrypt, encrypt, expect_same, make_key, tree


def run(d):
    d.returning_user()
    work = d.root / "work"
    key = make_key(d, work / "keys" / "mine.pky")
    report = work / "report.bin"
    report.write_bytes(os.urandom(300_000))
    album = work / "album"
    (album / "deep").mkdir(parents=True)
    (album / "a.txt").write_text("alpha\n")
    (album / "deep" / "b.bin").write_bytes(os.urandom(70_000))
    (album / "empty").mkdir()
    album_tree = tree(album)

    d.launch()
    main = d.main_window()

    encrypt(d, main, report, key, work / "report.enc")
    encrypt(d, main, album, key, work / "album.enc", folder=True)
    for name in ("report.enc", "album.enc"):
        if not (work / name).is_file():
            raise E2EError(f"{name} was not written")

    # A wrong password: its message, and the chosen folder stays empty.
    refused = work / "refused"
    decrypt(d, main, work / "report.enc", key, refused, password=PASSWORD.upper(),
            expect="Пароль не соответствует пользовательскому ключу!")
    if any(refused.iterdir()):
        raise E2EError(f"a wrong password wrote {sorted(refused.iterdir())}")

    out = work / "out"
    decrypt(d, main, work / "report.enc", key, out)
    if (out / "report.bin").read_bytes() != report.read_bytes():
        raise E2EError("the decrypted file differs from the original")
    back = work / "back"
    decrypt(d, main, work / "album.enc", key, back)
    expect_same(tree(back), album_tree, "the decrypted folder")
    if d.messages():
        raise E2EError(f"unexpected messages: {d.messages()}")

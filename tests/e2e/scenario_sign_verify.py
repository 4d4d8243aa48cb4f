"""A file signed through the signing window and checked in the verification window; changed
afterwards, the same check says so."""

from desktop import E2EError, wait_until
from protection import OWNER, PASSWORD, close_message, fill, make_key, menu


def run(d):
    d.returning_user()
    work = d.root / "work"
    key = make_key(d, work / "keys" / "mine.pky")
    contract = work / "contract.txt"
    contract.write_text("I owe you one.\n")

    d.launch()
    main = d.main_window()

    menu(d, main, "Цифровая подпись", "Подписать")
    sign = d.window("Подпись")
    fill(d, sign, "Что подписать?", str(contract))
    fill(d, sign, "Подписать ключом:", str(key))
    fill(d, sign, "Пароль к ключу:", "not the password")
    d.click(d.find("push button", "Подписать", within=sign))
    close_message(d, "Пароль неверный, попробуйте ещё раз.")
    if (work / "contract.fsig").exists():
        raise E2EError("a wrong password wrote a signature")
    fill(d, sign, "Пароль к ключу:", PASSWORD)
    d.key("Return")  # Enter signs
    close_message(d, "Подписано!")
    d.click(d.find("push button", "Закрыть", within=sign))
    d.wait_gone(sign, "the signing dialog")
    if not (work / "contract.fsig").is_file():
        raise E2EError("no signature beside the file")

    menu(d, main, "Цифровая подпись", "Проверить")
    verify = d.window("Проверка подписи")
    fill(d, verify, "Выберите файл подписи:", str(work / "contract.fsig"))
    check = d.find("push button", "Проверить", within=verify)
    d.click(check)
    d.find("label", "Подпись верна!", within=verify)
    d.find("label", "Содержимое файла не изменено.", within=verify)
    shown = d.texts(verify)
    if "contract.txt" not in shown or not any(OWNER in t for t in shown):
        raise E2EError(f"the signer or the signed file is not shown: {shown}")

    contract.write_text("I owe you nothing.\n")
    d.click(check)
    d.find("label", "Содержимое файла изменено!", within=verify)
    wait_until(lambda: "Содержимое файла не изменено." not in d.texts(verify),
               "the old verdict to go")
    if d.messages():
        raise E2EError(f"unexpected messages: {d.messages()}")
    d.key("Escape")
    d.wait_gone(verify, "the verification dialog")

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>AboutDialog</name>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Персональная криптографическая система</source>
        <translation>Personal cryptographic system</translation>
    </message>
    <message>
        <source>Основана на открытых криптографических алгоритмах</source>
        <translation>Based on open cryptographic algorithms</translation>
    </message>
    <message>
        <source>Спасибо всем, кто принимал участие в создании этого проекта.</source>
        <translation>Thanks to everyone who took part in this project.</translation>
    </message>
    <message>
        <source>Версия продукта:</source>
        <translation>Product version:</translation>
    </message>
    <message>
        <source>Тип поставки:</source>
        <translation>Edition:</translation>
    </message>
    <message>
        <source>Система:</source>
        <translation>System:</translation>
    </message>
    <message>
        <source>Память:</source>
        <translation>Memory:</translation>
    </message>
    <message>
        <source>Используемые модули</source>
        <translation>Modules in use</translation>
    </message>
    <message>
        <source>&amp;ОК</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>AlarmFolder</name>
    <message>
        <source>Каталог не указан.</source>
        <translation>No folder is given.</translation>
    </message>
    <message>
        <source>Укажите полный путь к каталогу (начиная с &quot;/&quot;).</source>
        <translation>Give the folder&apos;s full path (starting with &quot;/&quot;).</translation>
    </message>
    <message>
        <source>Такого каталога нет.</source>
        <translation>There is no such folder.</translation>
    </message>
    <message>
        <source>Это не каталог.</source>
        <translation>This is not a folder.</translation>
    </message>
    <message>
        <source>Это символическая ссылка; укажите сам каталог.</source>
        <translation>This is a symbolic link; give the folder itself.</translation>
    </message>
    <message>
        <source>Корневой каталог &quot;/&quot; не уничтожается.</source>
        <translation>The root folder &quot;/&quot; is never destroyed.</translation>
    </message>
    <message>
        <source>Домашний каталог и каталоги, в которых он лежит, не уничтожаются.</source>
        <translation>The home folder and the folders that hold it are never destroyed.</translation>
    </message>
    <message>
        <source>Каталог недоступен для проверки.</source>
        <translation>The folder cannot be examined.</translation>
    </message>
</context>
<context>
    <name>ArchiverDialog</name>
    <message>
        <source>Модуль компрессии</source>
        <translation>Compression module</translation>
    </message>
    <message>
        <source>&amp;Выберите папку:</source>
        <translation>&amp;Choose a folder:</translation>
    </message>
    <message>
        <source>Обзор папки…</source>
        <translation>Browse for the folder…</translation>
    </message>
    <message>
        <source>Выберите папку</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>Параметры сжатия</source>
        <translation>Compression options</translation>
    </message>
    <message>
        <source>&amp;Пароль:</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>Пароль архива</source>
        <translation>Archive password</translation>
    </message>
    <message>
        <source>Ход сжатия</source>
        <translation>Compression progress</translation>
    </message>
    <message>
        <source>&amp;Сжать</source>
        <translation>C&amp;ompress</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
</context>
<context>
    <name>ChecksumCheckWindow</name>
    <message>
        <source>Проверка по списку контрольных сумм</source>
        <translation>Checking against a checksum list</translation>
    </message>
    <message>
        <source>Результаты проверки</source>
        <translation>Check results</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Ход проверки</source>
        <translation>Check progress</translation>
    </message>
    <message>
        <source>Итог проверки</source>
        <translation>Check summary</translation>
    </message>
    <message>
        <source>&amp;Другой список…</source>
        <translation>&amp;Another list…</translation>
    </message>
    <message>
        <source>&amp;Копировать</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Строки «ИМЯ: OK» и «ИМЯ: FAILED», как их пишет sha256sum -c (Ctrl+C)</source>
        <translation>The lines “NAME: OK” and “NAME: FAILED” as sha256sum -c writes them (Ctrl+C)</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>Выберите список контрольных сумм</source>
        <translation>Choose a checksum list</translation>
    </message>
    <message>
        <source>Списки контрольных сумм</source>
        <translation>Checksum lists</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
</context>
<context>
    <name>DecryptDialog</name>
    <message>
        <source>Расшифровка</source>
        <translation>Decryption</translation>
    </message>
    <message>
        <source> Параметры расшифровки </source>
        <translation> Decryption settings </translation>
    </message>
    <message>
        <source>&amp;Выберите файл для расшифровки:</source>
        <translation>&amp;Choose the file to decrypt:</translation>
    </message>
    <message>
        <source>Выберите файл-источник (*.ASC или *.ENC)</source>
        <translation>Choose the source file (*.ASC or *.ENC)</translation>
    </message>
    <message>
        <source>Обзор файла для расшифровки…</source>
        <translation>Browse for the file to decrypt…</translation>
    </message>
    <message>
        <source>Выберите свой &amp;персональный ключ:</source>
        <translation>Choose &amp;your personal key:</translation>
    </message>
    <message>
        <source>Обзор ключа…</source>
        <translation>Browse for key…</translation>
    </message>
    <message>
        <source>&amp;Укажите путь для сохранения информации:</source>
        <translation>Choose &amp;where to save the contents:</translation>
    </message>
    <message>
        <source>Обзор папки для сохранения…</source>
        <translation>Browse for the target folder…</translation>
    </message>
    <message>
        <source>Введите па&amp;роль к своему ключу:</source>
        <translation>&amp;Enter the password of your key:</translation>
    </message>
    <message>
        <source>Удалять &amp;оригинал</source>
        <translation>&amp;Delete the original</translation>
    </message>
    <message>
        <source>&amp;Форсировать ACS</source>
        <translation>&amp;Force ACS</translation>
    </message>
    <message>
        <source> Статистика </source>
        <translation> Statistics </translation>
    </message>
    <message>
        <source>Старт:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>Финиш:</source>
        <translation>Finish:</translation>
    </message>
    <message>
        <source>Размер:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>&amp;Старт!</source>
        <translation>&amp;Start!</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Финиш</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>DiskCleanDialog</name>
    <message>
        <source>Система активной очистки диска</source>
        <translation>Active disk cleaning system</translation>
    </message>
    <message>
        <source>Параметры очистки</source>
        <translation>Cleaning options</translation>
    </message>
    <message>
        <source>&amp;Очищаемый диск:</source>
        <translation>&amp;Disk to clean:</translation>
    </message>
    <message>
        <source>Свободно для очистки (Mb):</source>
        <translation>Free to clean (MB):</translation>
    </message>
    <message>
        <source>&amp;Старт</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>С&amp;топ</source>
        <translation>S&amp;top</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>About disk cleaning</translation>
    </message>
    <message>
        <source>Система очистки диска служит для очистки
свободного дискового пространства от остаточной
информации. Предотвращая тем самым, попытки
восстановления удаленной информации.
Информации которая находится на диске в данный
момент, этот процесс никак НЕ ВРЕДИТ, и ничего
НЕ УНИЧТОЖАЕТ. Ограничение 4 Гб.</source>
        <translation>The disk cleaning system clears the free space
of a disk of leftover information, and so
prevents attempts to recover deleted
information.
The information now on the disk is NOT HARMED
in any way by this process, and nothing
is DESTROYED. Limit 4 GB.</translation>
    </message>
</context>
<context>
    <name>EditorPage</name>
    <message>
        <source>Создать новый файл</source>
        <translation>Create a new file</translation>
    </message>
    <message>
        <source>Открыть существующий файл</source>
        <translation>Open an existing file</translation>
    </message>
    <message>
        <source>Копировать в буфер</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source>Вставить из буфера</source>
        <translation>Paste from the clipboard</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>о&amp;чистить</source>
        <translation>c&amp;lear</translation>
    </message>
    <message>
        <source>&amp;закрыть</source>
        <translation>cl&amp;ose</translation>
    </message>
    <message>
        <source>Текст заметки</source>
        <translation>Note text</translation>
    </message>
</context>
<context>
    <name>EncryptChoiceDialog</name>
    <message>
        <source>Условия шифрования</source>
        <translation>Encryption conditions</translation>
    </message>
    <message>
        <source> Что шифровать? </source>
        <translation> What to encrypt? </translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>или</source>
        <translation>or</translation>
    </message>
    <message>
        <source>&amp;Каталог</source>
        <translation>F&amp;older</translation>
    </message>
    <message>
        <source>&amp;Далее &gt;&gt;</source>
        <translation>&amp;Next &gt;&gt;</translation>
    </message>
</context>
<context>
    <name>EncryptDialog</name>
    <message>
        <source>Шифрование</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>Параметры шифрования</source>
        <translation>Encryption settings</translation>
    </message>
    <message>
        <source>&amp;Выберите файл для шифрования:</source>
        <translation>&amp;Choose the file to encrypt:</translation>
    </message>
    <message>
        <source>Имя файла и путь к нему не должны содержать пробелов!</source>
        <translation>The file name and its path must not contain spaces!</translation>
    </message>
    <message>
        <source>Обзор источника…</source>
        <translation>Browse for the source…</translation>
    </message>
    <message>
        <source>Выберите свой &amp;персональный ключ:</source>
        <translation>Choose &amp;your personal key:</translation>
    </message>
    <message>
        <source>Укажите путь к ключу при помощи которого будет произведено шифрование</source>
        <translation>Give the path of the key to encrypt with</translation>
    </message>
    <message>
        <source>Обзор ключа…</source>
        <translation>Browse for key…</translation>
    </message>
    <message>
        <source>&amp;Сохранить файл как:</source>
        <translation>&amp;Save the file as:</translation>
    </message>
    <message>
        <source>Укажите местоположение результирующего файла</source>
        <translation>Give the location of the resulting file</translation>
    </message>
    <message>
        <source>Обзор файла для сохранения…</source>
        <translation>Browse for the file to save…</translation>
    </message>
    <message>
        <source>&amp;Код транзакции:</source>
        <translation>&amp;Transaction code:</translation>
    </message>
    <message>
        <source>Код транзакции</source>
        <translation>Transaction code</translation>
    </message>
    <message>
        <source>&amp;Удалять оригинал</source>
        <translation>&amp;Delete the original</translation>
    </message>
    <message>
        <source>Удалить исходный файл после шифрования</source>
        <translation>Delete the source file after encryption</translation>
    </message>
    <message>
        <source>Вывод в &amp;ASCII</source>
        <translation>&amp;Output as ASCII</translation>
    </message>
    <message>
        <source>Расширение файла измениться на .ASC!</source>
        <translation>The file extension will change to .ASC!</translation>
    </message>
    <message>
        <source>&amp;Форсировать ACS</source>
        <translation>&amp;Force ACS</translation>
    </message>
    <message>
        <source>Запустить систему активной чистки в форсированном режиме</source>
        <translation>Run the active cleaning system in forced mode</translation>
    </message>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Старт:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>Финиш:</source>
        <translation>Finish:</translation>
    </message>
    <message>
        <source>Размер:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>С&amp;тарт</source>
        <translation>St&amp;art</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Финиш</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>FileManagerPage</name>
    <message>
        <source>Файловый менеджер</source>
        <translation>File manager</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>&amp;Мои документы</source>
        <translation>&amp;My documents</translation>
    </message>
    <message>
        <source>Р&amp;абочий стол</source>
        <translation>D&amp;esktop</translation>
    </message>
    <message>
        <source>Каталоги</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Файлы</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Подписать MD5</source>
        <translation>Sign MD5</translation>
    </message>
    <message>
        <source>Подписать</source>
        <translation>Sign</translation>
    </message>
    <message>
        <source>Хэш-сумма</source>
        <translation>Hash sum</translation>
    </message>
    <message>
        <source>Шифровать</source>
        <translation>Encrypt</translation>
    </message>
    <message>
        <source>Расшифровать</source>
        <translation>Decrypt</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Зашифровать</source>
        <translation>Encrypt</translation>
    </message>
    <message>
        <source>Сжать</source>
        <translation>Compress</translation>
    </message>
    <message>
        <source>Уничтожить</source>
        <translation>Destroy</translation>
    </message>
    <message>
        <source>Мои документы</source>
        <translation>My documents</translation>
    </message>
    <message>
        <source>Рабочий стол</source>
        <translation>Desktop</translation>
    </message>
</context>
<context>
    <name>HashResultWindow</name>
    <message>
        <source>Результат хэширования</source>
        <translation>Hashing result</translation>
    </message>
    <message>
        <source>Хэш-сумма</source>
        <translation>Hash sum</translation>
    </message>
</context>
<context>
    <name>HashingDialog</name>
    <message>
        <source>Модуль хэширования файла</source>
        <translation>File hashing module</translation>
    </message>
    <message>
        <source> Укажите входной файл </source>
        <translation> Choose the input file </translation>
    </message>
    <message>
        <source>Входной файл</source>
        <translation>Input file</translation>
    </message>
    <message>
        <source>Выберите файл для хэширования</source>
        <translation>Choose a file to hash</translation>
    </message>
    <message>
        <source>Обзор входного файла…</source>
        <translation>Browse for the input file…</translation>
    </message>
    <message>
        <source> Выберите один или несколько алгоритмов </source>
        <translation> Choose one or more algorithms </translation>
    </message>
    <message>
        <source>Алгоритмы хэширования</source>
        <translation>Hash algorithms</translation>
    </message>
    <message>
        <source> Результат хэширования </source>
        <translation> Hashing result </translation>
    </message>
    <message>
        <source>Результат хэширования</source>
        <translation>Hashing result</translation>
    </message>
    <message>
        <source>&amp;Результат</source>
        <translation>&amp;Result</translation>
    </message>
    <message>
        <source>Проверить по &amp;списку…</source>
        <translation>Check against a &amp;list…</translation>
    </message>
    <message>
        <source>Проверить файлы по списку контрольных сумм (SHA256SUMS, *.sha256, *.md5…); список можно и перетащить на окно</source>
        <translation>Check files against a checksum list (SHA256SUMS, *.sha256, *.md5…); a list can also be dropped on the window</translation>
    </message>
</context>
<context>
    <name>KeyCreateDialog</name>
    <message>
        <source>Создание персонального ключа</source>
        <translation>Create a personal key</translation>
    </message>
    <message>
        <source>Информация о владельце ключа</source>
        <translation>Key owner</translation>
    </message>
    <message>
        <source>&gt; Пожалуйста, заполните эти поля &lt;</source>
        <translation>&gt; Please fill in these fields &lt;</translation>
    </message>
    <message>
        <source>&amp;Метка ключа:</source>
        <translation>&amp;Key label:</translation>
    </message>
    <message>
        <source>Метка для вашего ключа. Название вашего сертификата будет совпадать с введенной меткой</source>
        <translation>A label for your key. Your certificate will be named after it</translation>
    </message>
    <message>
        <source>&amp;Имя владельца:</source>
        <translation>&amp;Owner&apos;s name:</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>&amp;E-mail:</translation>
    </message>
    <message>
        <source>&amp;WWW:</source>
        <translation>&amp;WWW:</translation>
    </message>
    <message>
        <source>Создание ключа</source>
        <translation>Key creation</translation>
    </message>
    <message>
        <source>&amp;Сохранить ключ как...</source>
        <translation>&amp;Save key as...</translation>
    </message>
    <message>
        <source>Укажите имя и место для создаваемого ключа</source>
        <translation>Choose the name and place of the new key</translation>
    </message>
    <message>
        <source>&amp;Размер ключа:</source>
        <translation>Ke&amp;y size:</translation>
    </message>
    <message>
        <source>Размер ключа RSA. Некоторые системы не поддерживают ключи более 2048 бит. Чем больше ключ, тем медленнее происходит процесс шифрования</source>
        <translation>RSA key size. Some systems do not support keys above 2048 bits. The larger the key, the slower the encryption</translation>
    </message>
    <message>
        <source>&gt; Пароль &lt;</source>
        <translation>&gt; Password &lt;</translation>
    </message>
    <message>
        <source>&amp;Введите пароль:</source>
        <translation>Enter &amp;the password:</translation>
    </message>
    <message>
        <source>Обратите внимание на регистр и языковую раскладку клавиатуры</source>
        <translation>Mind the letter case and the keyboard layout</translation>
    </message>
    <message>
        <source>&amp;Повторите ввод:</source>
        <translation>&amp;Repeat it:</translation>
    </message>
    <message>
        <source>Повторите введенный пароль</source>
        <translation>Repeat the password you typed</translation>
    </message>
    <message>
        <source>Скрывать &amp;текст</source>
        <translation>&amp;Hide text</translation>
    </message>
    <message>
        <source>&amp;Клавиатура...</source>
        <translation>Key&amp;board...</translation>
    </message>
    <message>
        <source>Форма ввода пароля с помощью мыши</source>
        <translation>Type the password with the mouse</translation>
    </message>
    <message>
        <source>Стойкость введенного пароля</source>
        <translation>Strength of the password typed</translation>
    </message>
    <message>
        <source>С&amp;оздать</source>
        <translation>&amp;Create</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>Сохранить ключ как...</source>
        <translation>Save key as...</translation>
    </message>
    <message>
        <source>Размер ключа</source>
        <translation>Key size</translation>
    </message>
</context>
<context>
    <name>KeyCreatedWindow</name>
    <message>
        <source>Поздравляем!</source>
        <translation>Congratulations!</translation>
    </message>
    <message>
        <source>Алгоритм шифрования:</source>
        <translation>Encryption algorithm:</translation>
    </message>
    <message>
        <source>AES/RijnDael/RSA</source>
        <translation>AES/RijnDael/RSA</translation>
    </message>
    <message>
        <source>Алгоритм шифрования: AES/RijnDael/RSA</source>
        <translation>Encryption algorithm: AES/RijnDael/RSA</translation>
    </message>
    <message>
        <source>Алгоритм хэширования:</source>
        <translation>Hash algorithm:</translation>
    </message>
    <message>
        <source>SHA</source>
        <translation>SHA</translation>
    </message>
    <message>
        <source>Алгоритм хэширования: SHA</source>
        <translation>Hash algorithm: SHA</translation>
    </message>
    <message>
        <source>Тип ключа:</source>
        <translation>Key type:</translation>
    </message>
    <message>
        <source>RSA</source>
        <translation>RSA</translation>
    </message>
    <message>
        <source>Тип ключа: RSA</source>
        <translation>Key type: RSA</translation>
    </message>
    <message>
        <source>Режим FAO:</source>
        <translation>FAO mode:</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Режим FAO: Да</source>
        <translation>FAO mode: Yes</translation>
    </message>
    <message>
        <source>Транзакции:</source>
        <translation>Transactions:</translation>
    </message>
    <message>
        <source>Транзакции: Да</source>
        <translation>Transactions: Yes</translation>
    </message>
    <message>
        <source>Подпись:</source>
        <translation>Signature:</translation>
    </message>
    <message>
        <source>RSA/MD5</source>
        <translation>RSA/MD5</translation>
    </message>
    <message>
        <source>Подпись: RSA/MD5</source>
        <translation>Signature: RSA/MD5</translation>
    </message>
    <message>
        <source>Сигнатуры ключа</source>
        <translation>Key signatures</translation>
    </message>
    <message>
        <source>&amp;Открытый ключ:</source>
        <translation>&amp;Public key:</translation>
    </message>
    <message>
        <source>Открытый ключ: экспонента</source>
        <translation>Public key: exponent</translation>
    </message>
    <message>
        <source>Открытый ключ: модуль</source>
        <translation>Public key: modulus</translation>
    </message>
    <message>
        <source>Закрытый &amp;ключ:</source>
        <translation>Private &amp;key:</translation>
    </message>
    <message>
        <source>Закрытый ключ: экспонента</source>
        <translation>Private key: exponent</translation>
    </message>
    <message>
        <source>Закрытый ключ: модуль</source>
        <translation>Private key: modulus</translation>
    </message>
    <message>
        <source>Создание ключа успешно завершено!</source>
        <translation>The key was created successfully!</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>KeyInfoDialog</name>
    <message>
        <source>Информация о пользовательском ключе</source>
        <translation>User key information</translation>
    </message>
    <message>
        <source>&amp;Выберите файл ключа</source>
        <translation>&amp;Choose the key file</translation>
    </message>
    <message>
        <source>Обзор файла ключа…</source>
        <translation>Browse for the key file…</translation>
    </message>
    <message>
        <source>Начато:</source>
        <translation>Started:</translation>
    </message>
    <message>
        <source>Окончено:</source>
        <translation>Finished:</translation>
    </message>
    <message>
        <source>&gt; Информация о ключе &lt;</source>
        <translation>&gt; Key information &lt;</translation>
    </message>
    <message>
        <source>Информация о ключе</source>
        <translation>Key information</translation>
    </message>
    <message>
        <source>&amp;Печать ключа:</source>
        <translation>&amp;Key seal:</translation>
    </message>
    <message>
        <source>П&amp;олучить</source>
        <translation>&amp;Read</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>Выберите файл ключа</source>
        <translation>Choose the key file</translation>
    </message>
    <message>
        <source>Начато</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Окончено</source>
        <translation>Finished</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Русский</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Файловый менеджер</source>
        <translation>File manager</translation>
    </message>
    <message>
        <source>Крипто-Редактор</source>
        <translation>Crypto editor</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Ключи</source>
        <translation>&amp;Keys</translation>
    </message>
    <message>
        <source>К&amp;рипто</source>
        <translation>&amp;Crypto</translation>
    </message>
    <message>
        <source>&amp;Цифровая подпись</source>
        <translation>&amp;Digital signature</translation>
    </message>
    <message>
        <source>&amp;Сервис</source>
        <translation>&amp;Service</translation>
    </message>
    <message>
        <source>&amp;Информация</source>
        <translation>&amp;Information</translation>
    </message>
    <message>
        <source>&amp;Обновление</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>&amp;Уничтожить файл...</source>
        <translation>&amp;Destroy file...</translation>
    </message>
    <message>
        <source>&amp;Хэш...</source>
        <translation>&amp;Hash...</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Создать ключ</source>
        <translation>&amp;Create key</translation>
    </message>
    <message>
        <source>С&amp;войства ключа</source>
        <translation>Key &amp;properties</translation>
    </message>
    <message>
        <source>&amp;Импорт</source>
        <translation>&amp;Import</translation>
    </message>
    <message>
        <source>&amp;Экспорт</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>&amp;Шифрование</source>
        <translation>&amp;Encryption</translation>
    </message>
    <message>
        <source>&amp;Расшифровка</source>
        <translation>&amp;Decryption</translation>
    </message>
    <message>
        <source>&amp;Подписать</source>
        <translation>&amp;Sign</translation>
    </message>
    <message>
        <source>П&amp;роверить</source>
        <translation>&amp;Verify</translation>
    </message>
    <message>
        <source>&amp;Архиватор</source>
        <translation>&amp;Archiver</translation>
    </message>
    <message>
        <source>&amp;Генератор паролей</source>
        <translation>Password &amp;generator</translation>
    </message>
    <message>
        <source>Модуль &amp;хэширования</source>
        <translation>&amp;Hashing module</translation>
    </message>
    <message>
        <source>UUE-&amp;Декодер</source>
        <translation>&amp;UUE decoder</translation>
    </message>
    <message>
        <source>&amp;Менеджер паролей</source>
        <translation>Password &amp;manager</translation>
    </message>
    <message>
        <source>&amp;Система очистки диска</source>
        <translation>&amp;Disk cleaning system</translation>
    </message>
    <message>
        <source>&amp;Параметры...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>Акти&amp;вные подсказки</source>
        <translation>Ac&amp;tive hints</translation>
    </message>
    <message>
        <source>Включить систему активных подсказок</source>
        <translation>Switch on active hints</translation>
    </message>
    <message>
        <source>&amp;Закон</source>
        <translation>&amp;Law</translation>
    </message>
    <message>
        <source>&amp;Руководство пользователя</source>
        <translation>User&apos;s &amp;manual</translation>
    </message>
    <message>
        <source>&amp;Лицензия</source>
        <translation>Li&amp;cense</translation>
    </message>
    <message>
        <source>&amp;Что нового</source>
        <translation>&amp;What&apos;s new</translation>
    </message>
    <message>
        <source>&quot;&amp;A One-Time Password System&quot;</source>
        <translation>&quot;A &amp;One-Time Password System&quot;</translation>
    </message>
    <message>
        <source>Расшифровка &amp;кодов ошибок</source>
        <translation>&amp;Error codes explained</translation>
    </message>
    <message>
        <source>&amp;Через www</source>
        <translation>Via the &amp;web</translation>
    </message>
    <message>
        <source>&amp;По E-mail</source>
        <translation>By &amp;e-mail</translation>
    </message>
    <message>
        <source>&amp;Сообщить об ошибке</source>
        <translation>&amp;Report a bug</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>О программе и ее создателях</source>
        <translation>About the program and its authors</translation>
    </message>
    <message>
        <source>Безвозвратное удаление файла</source>
        <translation>Destroy a file beyond recovery</translation>
    </message>
    <message>
        <source>Вычислить хэш файла</source>
        <translation>Compute the hash of a file</translation>
    </message>
    <message>
        <source>Подписать файл, документ</source>
        <translation>Sign a file or document</translation>
    </message>
    <message>
        <source>Шифрование</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>Расшифровка</source>
        <translation>Decryption</translation>
    </message>
    <message>
        <source>Экспорт ключа в ASCII формат</source>
        <translation>Export a key to ASCII format</translation>
    </message>
    <message>
        <source>Вызвать встроенный архиватор</source>
        <translation>Open the built-in archiver</translation>
    </message>
    <message>
        <source>Генератор паролей</source>
        <translation>Password generator</translation>
    </message>
    <message>
        <source>Менеджер паролей</source>
        <translation>Password manager</translation>
    </message>
    <message>
        <source>ASCII-Декодер</source>
        <translation>ASCII decoder</translation>
    </message>
    <message>
        <source>Система активной очитски диска</source>
        <translation>Active disk cleaning system</translation>
    </message>
    <message>
        <source>Параметры системы</source>
        <translation>System options</translation>
    </message>
    <message>
        <source>Руководство пользователя</source>
        <translation>User&apos;s manual</translation>
    </message>
    <message>
        <source>Проверить обновление</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>Завершить работу с программой</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>Шифровать</source>
        <translation>Encrypt</translation>
    </message>
    <message>
        <source>Подписать</source>
        <translation>Sign</translation>
    </message>
    <message>
        <source>Параметры...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>Восстановить</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>OverwriteReach</name>
    <message>
        <source>Файловая система %1 пишет изменения в новые блоки (copy-on-write): перезапись не достанет прежних блоков, а снимки могут хранить их. Храните здесь тайное только зашифрованным или шифруйте весь диск.</source>
        <translation>The file system %1 writes changes to new blocks (copy-on-write): overwriting cannot reach the old blocks, and snapshots may keep them. Keep secrets here only encrypted, or encrypt the whole disk.</translation>
    </message>
    <message>
        <source>Диск %1 твердотельный (SSD или флеш-память): накопитель сам решает, куда ложится запись, и старые данные могут остаться в ячейках, до которых перезапись не доходит (об освобождённых блоках он извещён, но стирает их, когда сочтёт нужным). Шифруйте весь диск или храните тайное только зашифрованным.</source>
        <translation>The disk %1 is solid-state (an SSD or flash memory): the drive decides where a write lands, and old data may stay in cells the overwrite does not reach (it is told of freed blocks but erases them when it sees fit). Encrypt the whole disk, or keep secrets only encrypted.</translation>
    </message>
    <message>
        <source>Диск %1 твердотельный (SSD или флеш-память): накопитель сам решает, куда ложится запись, и старые данные могут остаться в ячейках, до которых перезапись не доходит. Шифруйте весь диск или храните тайное только зашифрованным.</source>
        <translation>The disk %1 is solid-state (an SSD or flash memory): the drive decides where a write lands, and old data may stay in cells the overwrite does not reach. Encrypt the whole disk, or keep secrets only encrypted.</translation>
    </message>
    <message>
        <source>Файл лежит на другом компьютере (%1): что станет с его блоками, решает сервер, и перезапись отсюда этого не обещает. Шифруйте тайное до того, как сохранить его там.</source>
        <translation>The file is on another machine (%1): the server decides what happens to its blocks, and no overwrite from here can promise it. Encrypt secrets before storing them there.</translation>
    </message>
    <message>
        <source>Файловую систему %1 ведёт программа (FUSE): где на самом деле лежат данные, часто на другом компьютере, решает она, и перезапись отсюда этого не обещает. Шифруйте тайное до того, как сохранить его там.</source>
        <translation>The file system %1 is run by a program (FUSE): where the data really lies, often on another machine, is up to it, and no overwrite from here can promise it. Encrypt secrets before storing them there.</translation>
    </message>
    <message>
        <source>Файл в оперативной памяти (%1): на диск он не попадал (если не был выгружен в подкачку) и исчезнет при выключении.</source>
        <translation>The file is in memory (%1): it never reached a disk (unless it was swapped out) and is gone at power-off.</translation>
    </message>
    <message>
        <source>Данные зашифрованы ниже (%1): открытый текст на диск не попадал; то, до чего перезапись не доходит, защищено, пока тайной остаётся ключ.</source>
        <translation>The data is encrypted underneath (%1): the plaintext never reached the disk; what the overwrite does not reach stays safe as long as the key stays secret.</translation>
    </message>
    <message>
        <source>Этот том в оперативной памяти (%1): его данные на диск не попадали (если не были выгружены в подкачку) и исчезнут при выключении.</source>
        <translation>This volume is in memory (%1): its data never reached a disk (unless swapped out) and is gone at power-off.</translation>
    </message>
    <message>
        <source>Блоки файла общие с другим файлом или снимком (reflink): перезапись этого имени оставит общую копию как была. Уничтожьте и другие копии или храните тайное только зашифрованным.</source>
        <translation>The file shares its blocks with another file or a snapshot (reflink): overwriting this name leaves the shared copy as it was. Destroy the other copies too, or keep secrets only encrypted.</translation>
    </message>
    <message>
        <source>Очистка свободного места касается только этой файловой системы: копии на других дисках, в снимках и в подкачке остаются.</source>
        <translation>Cleaning free space covers only this file system: copies on other disks, in snapshots and in swap stay.</translation>
    </message>
</context>
<context>
    <name>PasswordGeneratorDialog</name>
    <message>
        <source>Генератор паролей</source>
        <translation>Password generator</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>&amp;Длина пароля:</source>
        <translation>&amp;Password length:</translation>
    </message>
    <message>
        <source>Задайте длинну пароля.
(Максимально 128 символов)</source>
        <translation>Set the password length.
(At most 128 characters)</translation>
    </message>
    <message>
        <source>&amp;Создать</source>
        <translation>&amp;Generate</translation>
    </message>
    <message>
        <source>Сгенерировать пароль.</source>
        <translation>Generate a password.</translation>
    </message>
    <message>
        <source>&amp;Копировать</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Копировать пароль в буфер обмена.</source>
        <translation>Copy the password to the clipboard.</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>Закрыть.</source>
        <translation>Close.</translation>
    </message>
</context>
<context>
    <name>PasswordManagerDialog</name>
    <message>
        <source>Менеджер паролей</source>
        <translation>Password manager</translation>
    </message>
    <message>
        <source> Активация персонального менеджера </source>
        <translation> Activate the personal manager </translation>
    </message>
    <message>
        <source>&amp;Введите пароль:</source>
        <translation>&amp;Enter the password:</translation>
    </message>
    <message>
        <source>&amp;Активировать</source>
        <translation>&amp;Activate</translation>
    </message>
    <message>
        <source>Активация системы персонального менеджера</source>
        <translation>Activate the personal password manager</translation>
    </message>
    <message>
        <source>Персональный менеджер</source>
        <translation>Personal manager</translation>
    </message>
    <message>
        <source>&amp;Метка:</source>
        <translation>&amp;Label:</translation>
    </message>
    <message>
        <source>&amp;Имя:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Пароль:</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>&amp;URL:</source>
        <translation>&amp;URL:</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>E-&amp;mail:</translation>
    </message>
    <message>
        <source>П&amp;рочее:</source>
        <translation>&amp;Other:</translation>
    </message>
    <message>
        <source>&amp;Копировать</source>
        <translation>Cop&amp;y</translation>
    </message>
    <message>
        <source>Копировать пароль в буфер обмена.</source>
        <translation>Copy the password to the clipboard.</translation>
    </message>
    <message>
        <source>&amp;Добавить</source>
        <translation>A&amp;dd</translation>
    </message>
    <message>
        <source>Кнопка для добавления новой записи в базу</source>
        <translation>Start a new entry for the store</translation>
    </message>
    <message>
        <source>&amp;Читать  далее</source>
        <translation>&amp;Read next</translation>
    </message>
    <message>
        <source>Читать следующую запись</source>
        <translation>Read the next entry</translation>
    </message>
    <message>
        <source>Перейти &amp;на URL</source>
        <translation>&amp;Go to URL</translation>
    </message>
    <message>
        <source>Перейти к URL</source>
        <translation>Go to the URL</translation>
    </message>
    <message>
        <source>Запи&amp;сать</source>
        <translation>&amp;Write</translation>
    </message>
    <message>
        <source>Сохранение новой записи</source>
        <translation>Save a new entry</translation>
    </message>
    <message>
        <source>Изм&amp;енить</source>
        <translation>C&amp;hange</translation>
    </message>
    <message>
        <source>Изменить текущую запись</source>
        <translation>Change the current entry</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Выйти из персонального менеджера</source>
        <translation>Leave the personal manager</translation>
    </message>
    <message>
        <source>П&amp;оказать</source>
        <translation>&amp;Show</translation>
    </message>
    <message>
        <source>Показать пароль или снова скрыть его.</source>
        <translation>Show the password, or hide it again.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Попытка запуска второй копии! Приложение закрыто.</source>
        <translation>Attempt to start a second copy! The application is closed.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Параметры системы</source>
        <translation>System options</translation>
    </message>
    <message>
        <source>Использовать хэш</source>
        <translation>Hash to use</translation>
    </message>
    <message>
        <source>Message Digest &amp;4</source>
        <translation>Message Digest &amp;4</translation>
    </message>
    <message>
        <source>Алгоритм хэширования применяемый при шифровании, вычислении хэш-суммы файла и транзакции</source>
        <translation>Hash algorithm used for encryption, file checksums and transactions</translation>
    </message>
    <message>
        <source>Message Digest &amp;5</source>
        <translation>Message Digest &amp;5</translation>
    </message>
    <message>
        <source>RipeMD 12&amp;8</source>
        <translation>RipeMD 12&amp;8</translation>
    </message>
    <message>
        <source>RipeMD 1&amp;60</source>
        <translation>RipeMD 1&amp;60</translation>
    </message>
    <message>
        <source>SHA&amp;1</source>
        <translation>SHA&amp;1</translation>
    </message>
    <message>
        <source>Зарезервировать расширения:</source>
        <translation>Claim extensions:</translation>
    </message>
    <message>
        <source>*.&amp;ENC</source>
        <translation>*.&amp;ENC</translation>
    </message>
    <message>
        <source>Зашифрованные файлы</source>
        <translation>Encrypted files</translation>
    </message>
    <message>
        <source>*.ENC — Зашифрованные файлы</source>
        <translation>*.ENC — Encrypted files</translation>
    </message>
    <message>
        <source>*.&amp;PKY</source>
        <translation>*.&amp;PKY</translation>
    </message>
    <message>
        <source>Файлы ключей</source>
        <translation>Key files</translation>
    </message>
    <message>
        <source>*.PKY — Файлы ключей</source>
        <translation>*.PKY — Key files</translation>
    </message>
    <message>
        <source>*.&amp;FSIG</source>
        <translation>*.&amp;FSIG</translation>
    </message>
    <message>
        <source>Файлы цифровой подписи VORN</source>
        <translation>VORN digital signature files</translation>
    </message>
    <message>
        <source>*.FSIG — Файлы цифровой подписи VORN</source>
        <translation>*.FSIG — VORN digital signature files</translation>
    </message>
    <message>
        <source>*.&amp;ASC</source>
        <translation>*.AS&amp;C</translation>
    </message>
    <message>
        <source>ASCII - файлы</source>
        <translation>ASCII files</translation>
    </message>
    <message>
        <source>*.ASC — ASCII - файлы</source>
        <translation>*.ASC — ASCII files</translation>
    </message>
    <message>
        <source>Размер поля для ACS</source>
        <translation>ACS fill size</translation>
    </message>
    <message>
        <source>Система активной чистки. При большом размере возможно замедление производительности.</source>
        <translation>Active cleaning system. A large size may slow the program down.</translation>
    </message>
    <message>
        <source>Размер поля для ACS, МБ</source>
        <translation>ACS field size, MB</translation>
    </message>
    <message>
        <source>МБ</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>&amp;Дефрагментация оперативной памяти при выходе</source>
        <translation>&amp;Defragment memory on exit</translation>
    </message>
    <message>
        <source>Дополнительная принудительная очистка памяти для повышения уровня безопасности</source>
        <translation>Extra forced memory cleaning for more security</translation>
    </message>
    <message>
        <source>&amp;Советы при запуске программы</source>
        <translation>&amp;Tips at program start</translation>
    </message>
    <message>
        <source>Включить отображение советов при запуске программы</source>
        <translation>Show tips when the program starts</translation>
    </message>
    <message>
        <source>&amp;Инициализировать вектора при запуске программы</source>
        <translation>&amp;Initialise vectors at program start</translation>
    </message>
    <message>
        <source>Повышает уровень безопасности, но может увеличить время загрузки программы.</source>
        <translation>Raises security but may make the program start more slowly.</translation>
    </message>
    <message>
        <source>&amp;Запускать программу при загрузке компьютера</source>
        <translation>&amp;Start the program when the computer starts</translation>
    </message>
    <message>
        <source>Включить режим автозагрузки</source>
        <translation>Switch on autostart</translation>
    </message>
    <message>
        <source>&amp;При нажатии на X сворачивать программу</source>
        <translation>&amp;Minimise the program when X is clicked</translation>
    </message>
    <message>
        <source>Режим &quot;Тревога&quot; </source>
        <translation>Alarm mode </translation>
    </message>
    <message>
        <source>Клавиши режима «Тревога»</source>
        <translation>&quot;Alarm&quot; mode keys</translation>
    </message>
    <message>
        <source>Сочетание клавиш режима «Тревога»: Ctrl, Alt или Win с клавишей. Backspace или Delete очищают поле.</source>
        <translation>Key combination of the &quot;Alarm&quot; mode: Ctrl, Alt or Win with a key. Backspace or Delete empty the field.</translation>
    </message>
    <message>
        <source>Д&amp;обавить</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>&amp;Уничтожаемый каталог:</source>
        <translation>F&amp;older to destroy:</translation>
    </message>
    <message>
        <source>:::</source>
        <translation>:::</translation>
    </message>
    <message>
        <source>Обзор каталога…</source>
        <translation>Browse for folder…</translation>
    </message>
    <message>
        <source>Выбрать уничтожаемый каталог</source>
        <translation>Choose the folder to destroy</translation>
    </message>
    <message>
        <source>Файл ключа по умолчанию</source>
        <translation>Default key file</translation>
    </message>
    <message>
        <source>Обзор ключа…</source>
        <translation>Browse for key…</translation>
    </message>
    <message>
        <source>Выбрать файл ключа по умолчанию</source>
        <translation>Choose the default key file</translation>
    </message>
    <message>
        <source>Версия:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>С&amp;бросить</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>O&amp;K</translation>
    </message>
</context>
<context>
    <name>ShutdownWindow</name>
    <message>
        <source>Завершение работы программы</source>
        <translation>Closing the program</translation>
    </message>
    <message>
        <source> Завершение работы программы </source>
        <translation> Shutting down the program </translation>
    </message>
    <message>
        <source>Ход завершения</source>
        <translation>Closing progress</translation>
    </message>
</context>
<context>
    <name>SignDialog</name>
    <message>
        <source>Подпись</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>&amp;Что подписать?</source>
        <translation>&amp;What to sign?</translation>
    </message>
    <message>
        <source>Обзор файла для подписи…</source>
        <translation>Browse for the file to sign…</translation>
    </message>
    <message>
        <source>&amp;Подписать ключом:</source>
        <translation>&amp;Sign with key:</translation>
    </message>
    <message>
        <source>Обзор ключа…</source>
        <translation>Browse for key…</translation>
    </message>
    <message>
        <source>Пароль &amp;к ключу:</source>
        <translation>&amp;Key password:</translation>
    </message>
    <message>
        <source>П&amp;одписать</source>
        <translation>S&amp;ign</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>SplashWindow</name>
    <message>
        <source>Запуск...</source>
        <translation>Starting...</translation>
    </message>
</context>
<context>
    <name>TargetQuestion</name>
    <message>
        <source>Файл «%1» уже существует. Заменить его?</source>
        <translation>The file “%1” already exists. Replace it?</translation>
    </message>
</context>
<context>
    <name>TipDialog</name>
    <message>
        <source>Советы на каждый день</source>
        <translation>Tip of the day</translation>
    </message>
    <message>
        <source>Совет</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>&amp;Показывать при запуске</source>
        <translation>&amp;Show at start</translation>
    </message>
    <message>
        <source>&amp;Дальше</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>UuDialog</name>
    <message>
        <source>UUE-Кодер/Декодер</source>
        <translation>UUE encoder/decoder</translation>
    </message>
    <message>
        <source>Режим работы</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>&amp;Кодировать</source>
        <translation>&amp;Encode</translation>
    </message>
    <message>
        <source>&amp;Декодировать</source>
        <translation>&amp;Decode</translation>
    </message>
    <message>
        <source>&amp;Имя файла:</source>
        <translation>&amp;File name:</translation>
    </message>
    <message>
        <source>Обзор файла…</source>
        <translation>Browse for the file…</translation>
    </message>
    <message>
        <source>Выберите файл</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>&amp;Старт</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>VerifyDialog</name>
    <message>
        <source>Проверка подписи</source>
        <translation>Signature verification</translation>
    </message>
    <message>
        <source>&amp;Выберите файл подписи:</source>
        <translation>&amp;Choose the signature file:</translation>
    </message>
    <message>
        <source>выберите файл подписи</source>
        <translation>choose the signature file</translation>
    </message>
    <message>
        <source>Обзор файла подписи…</source>
        <translation>Browse for the signature file…</translation>
    </message>
    <message>
        <source> Информация о подписи </source>
        <translation> Signature information </translation>
    </message>
    <message>
        <source>Кем подписано:</source>
        <translation>Signed by:</translation>
    </message>
    <message>
        <source>Дата подписи:</source>
        <translation>Signed on:</translation>
    </message>
    <message>
        <source>Подписан файл:</source>
        <translation>Signed file:</translation>
    </message>
    <message>
        <source>Печать:</source>
        <translation>Seal:</translation>
    </message>
    <message>
        <source>&amp;Проверить</source>
        <translation>&amp;Verify</translation>
    </message>
    <message>
        <source>&amp;Закрыть</source>
        <translation>C&amp;lose</translation>
    </message>
</context>
<context>
    <name>VisualKeyboardDialog</name>
    <message>
        <source>Визуальная клавиатура</source>
        <translation>Visual keyboard</translation>
    </message>
    <message>
        <source>Visual keyboard.</source>
        <translation>Visual keyboard.</translation>
    </message>
    <message>
        <source> Text output </source>
        <translation> Text output </translation>
    </message>
    <message>
        <source>&amp;Hide input text</source>
        <translation>&amp;Hide input text</translation>
    </message>
    <message>
        <source>Text output</source>
        <translation>Text output</translation>
    </message>
</context>
<context>
    <name>WaitWindow</name>
    <message>
        <source>Пожалуйста подождите</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Идет обработка запроса...
Дождитесь завершения
текущего процесса.</source>
        <translation>Processing the request...
Wait until the current
process finishes.</translation>
    </message>
    <message>
        <source>Индикатор работы</source>
        <translation>Activity indicator</translation>
    </message>
    <message>
        <source>Ход работы</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>&amp;Прервать</source>
        <translation>&amp;Stop</translation>
    </message>
</context>
<context>
    <name>WelcomeWindow</name>
    <message>
        <source>Добро пожаловать!</source>
        <translation>Welcome!</translation>
    </message>
    <message>
        <source>Добро пожаловать в VORN XP — персональную криптографическую систему.

Сейчас откроются параметры системы: выберите алгоритм хэширования, расширения файлов, которые будет открывать программа, и файл ключа по умолчанию. Затем создайте свой персональный ключ (меню «Ключи»).

Система использует открытые алгоритмы:
  • шифрование: RC6 и Rijndael (AES), 128-битный блок, режим CBC;
  • хэширование: SHA-1, SHA-256, SHA-384, SHA-512, MD4, MD5, RIPEMD-128, RIPEMD-160, HAVAL, Tiger;
  • открытые ключи: RSA и DSA;
  • текстовая кодировка: Base64 и UUE.</source>
        <translation>Welcome to VORN XP, a personal cryptographic system.

The system options open next: choose the hash algorithm, the file extensions the program should open and the default key file. Then create your personal key (the &quot;Keys&quot; menu).

The system uses open algorithms:
  • encryption: RC6 and Rijndael (AES), 128-bit block, CBC mode;
  • hashing: SHA-1, SHA-256, SHA-384, SHA-512, MD4, MD5, RIPEMD-128, RIPEMD-160, HAVAL, Tiger;
  • public keys: RSA and DSA;
  • text encoding: Base64 and UUE.</translation>
    </message>
    <message>
        <source>&amp;Продолжить</source>
        <translation>&amp;Continue</translation>
    </message>
</context>
<context>
    <name>vorn::operations::ArchiverDialog</name>
    <message>
        <source>Select folders...</source>
        <translation>Select folders...</translation>
    </message>
    <message>
        <source>Сохранить архив как...</source>
        <translation>Save the archive as...</translation>
    </message>
    <message>
        <source>Zip file (*.zip)</source>
        <translation>Zip file (*.zip)</translation>
    </message>
    <message>
        <source>Папака не выбрана либо не существует!</source>
        <translation>No folder chosen, or it does not exist!</translation>
    </message>
    <message>
        <source>Сжатие</source>
        <translation>Compressing</translation>
    </message>
    <message>
        <source>Компрессия завершена!</source>
        <translation>Compression finished!</translation>
    </message>
    <message>
        <source>Ошибка сжатия! /Err ZIP/</source>
        <translation>Compression error! /Err ZIP/</translation>
    </message>
</context>
<context>
    <name>vorn::operations::ChecksumCheckWindow</name>
    <message>
        <source>Файлов: %1 из %2; мегабайт: %3 из %4</source>
        <translation>Files: %1 of %2; megabytes: %3 of %4</translation>
    </message>
    <message>
        <source>В списке нет ни одной строки контрольной суммы.</source>
        <translation>The list holds no checksum line.</translation>
    </message>
    <message>
        <source>Совпали: %1, не совпали: %2, не прочитаны: %3.</source>
        <translation>Matched: %1, did not match: %2, not read: %3.</translation>
    </message>
    <message>
        <source>Строк не в формате списка: %1.</source>
        <translation>Lines not in a list&apos;s form: %1.</translation>
    </message>
    <message>
        <source>Проверка прервана: остальные файлы не проверены.</source>
        <translation>The check was stopped: the other files are not checked.</translation>
    </message>
    <message>
        <source>Список: %1</source>
        <translation>List: %1</translation>
    </message>
    <message>
        <source>Не удаётся открыть список &quot;%1&quot;.</source>
        <translation>Cannot open the list &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>совпадает</source>
        <translation>matches</translation>
    </message>
    <message>
        <source>НЕ СОВПАДАЕТ</source>
        <translation>DOES NOT MATCH</translation>
    </message>
    <message>
        <source>нет файла</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>не читается: %1</source>
        <translation>unreadable: %1</translation>
    </message>
    <message>
        <source>Проверка по списку</source>
        <translation>Checking against a list</translation>
    </message>
</context>
<context>
    <name>vorn::operations::DecryptDialog</name>
    <message>
        <source>Зашифрованные файлы (*.enc)</source>
        <translation>Encrypted files (*.enc)</translation>
    </message>
    <message>
        <source>ASCII файлы (*.asc)</source>
        <translation>ASCII files (*.asc)</translation>
    </message>
    <message>
        <source>Файлы ключей VORN (*.pky)</source>
        <translation>VORN key files (*.pky)</translation>
    </message>
    <message>
        <source>Укажите папку...</source>
        <translation>Choose a folder...</translation>
    </message>
    <message>
        <source>Файл для расшифровки не выбран!</source>
        <translation>No file to decrypt was chosen!</translation>
    </message>
    <message>
        <source>Указанного файла не существует!</source>
        <translation>The file given does not exist!</translation>
    </message>
    <message>
        <source>Укажите пользовательский ключ!</source>
        <translation>Give your personal key!</translation>
    </message>
    <message>
        <source>Указанного ключа не существует!</source>
        <translation>The key given does not exist!</translation>
    </message>
    <message>
        <source>Укажите путь для расшифровки!</source>
        <translation>Give the folder to decrypt into!</translation>
    </message>
    <message>
        <source>Пароль не соответствует пользовательскому ключу!</source>
        <translation>The password does not match the personal key!</translation>
    </message>
    <message>
        <source>Преобразование из ASCII</source>
        <translation>Decoding from ASCII</translation>
    </message>
    <message>
        <source>Расшифровка и распаковка</source>
        <translation>Decrypting and unpacking</translation>
    </message>
    <message>
        <source>Уничтожение оригинала</source>
        <translation>Destroying the original</translation>
    </message>
    <message>
        <source>Форсированная очистка диска</source>
        <translation>Forced disk cleaning</translation>
    </message>
    <message>
        <source>Ошибка ASCII преобразования!</source>
        <translation>ASCII conversion error!</translation>
    </message>
    <message>
        <source>Ошибка регенерации FAO!</source>
        <translation>FAO regeneration error!</translation>
    </message>
    <message>
        <source>Для расшифровки использован не тот ключ!</source>
        <translation>The wrong key was used for decryption!</translation>
    </message>
    <message>
        <source>Несовпадение введенного пароля!</source>
        <translation>The password entered does not match!</translation>
    </message>
    <message>
        <source>Расшифровка завершена!</source>
        <translation>Decryption finished!</translation>
    </message>
    <message>
        <source>Расшифровка прервана!</source>
        <translation>Decryption interrupted!</translation>
    </message>
    <message>
        <source>Файлов распаковано целиком: %1 (в папке %2). Оригинал не тронут.</source>
        <translation>Files unpacked whole: %1 (in the folder %2). The original is untouched.</translation>
    </message>
    <message>
        <source>Ошибка модуля расшифровки!</source>
        <translation>Decryption module error!</translation>
    </message>
    <message>
        <source>Файлов распаковано целиком до ошибки: %1 (в папке %2). Оригинал не тронут.</source>
        <translation>Files unpacked whole before the error: %1 (in the folder %2). The original is untouched.</translation>
    </message>
    <message>
        <source>Не распакованы, так как ведут за пределы папки или небезопасны:</source>
        <translation>Not unpacked, because they lead out of the folder or are unsafe:</translation>
    </message>
    <message>
        <source>…и еще %1</source>
        <translation>…and %1 more</translation>
    </message>
    <message>
        <source>Файлы с такими именами уже были в папке, распакованные записаны рядом:</source>
        <translation>Files of these names were already in the folder; the unpacked ones were written beside them:</translation>
    </message>
    <message>
        <source>Оригинал не удален: %1</source>
        <translation>The original was not deleted: %1</translation>
    </message>
    <message>
        <source>Форсированная очистка диска не выполнена: %1</source>
        <translation>The forced disk cleaning was not done: %1</translation>
    </message>
    <message>
        <source>Расшифровка не выполнена: ключ не может быть использован.</source>
        <translation>Decryption not done: the key cannot be used.</translation>
    </message>
    <message>
        <source>Оригинал уничтожен.</source>
        <translation>The original was destroyed.</translation>
    </message>
</context>
<context>
    <name>vorn::operations::EncryptDialog</name>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Файлы ключей VORN (*.pky)</source>
        <translation>VORN key files (*.pky)</translation>
    </message>
    <message>
        <source>Зашифрованые файлы (*.enc)</source>
        <translation>Encrypted files (*.enc)</translation>
    </message>
    <message>
        <source>&amp;Выберите каталог для шифрования:</source>
        <translation>&amp;Choose the folder to encrypt:</translation>
    </message>
    <message>
        <source>&amp;Выберите файл для шифрования:</source>
        <translation>&amp;Choose the file to encrypt:</translation>
    </message>
    <message>
        <source>Выберите папку...</source>
        <translation>Choose a folder...</translation>
    </message>
    <message>
        <source>Не задан источник!</source>
        <translation>No source given!</translation>
    </message>
    <message>
        <source>Выбери ключ!</source>
        <translation>Choose a key!</translation>
    </message>
    <message>
        <source>Укажите имя файла для сохранения!</source>
        <translation>Give the name of the file to save!</translation>
    </message>
    <message>
        <source>Файл ключа отсутствует!</source>
        <translation>The key file is missing!</translation>
    </message>
    <message>
        <source>Шифрование...</source>
        <translation>Encrypting...</translation>
    </message>
    <message>
        <source>Упаковка и шифрование</source>
        <translation>Packing and encrypting</translation>
    </message>
    <message>
        <source>Проверка зашифрованного файла</source>
        <translation>Checking the encrypted file</translation>
    </message>
    <message>
        <source>Преобразование в ASCII</source>
        <translation>Encoding as ASCII</translation>
    </message>
    <message>
        <source>Уничтожение оригинала</source>
        <translation>Destroying the original</translation>
    </message>
    <message>
        <source>Форсированная очистка диска</source>
        <translation>Forced disk cleaning</translation>
    </message>
    <message>
        <source>&amp;Код транзакции:</source>
        <translation>&amp;Transaction code:</translation>
    </message>
    <message>
        <source>Оригинал не удален: %1</source>
        <translation>The original was not deleted: %1</translation>
    </message>
    <message>
        <source>Оригинал удален не целиком: уничтожено файлов: %1, сохранены:</source>
        <translation>The original was not deleted whole: %1 file(s) destroyed, these kept:</translation>
    </message>
    <message>
        <source>Форсированная очистка диска не выполнена: %1</source>
        <translation>The forced disk cleaning was not done: %1</translation>
    </message>
    <message>
        <source>Шифрование завершено!</source>
        <translation>Encryption finished!</translation>
    </message>
    <message>
        <source>Шифрование не выполнено: ключ не может быть использован. Файл не создан.</source>
        <translation>Encryption not done: the key cannot be used. No file was written.</translation>
    </message>
    <message>
        <source>Шифрование прервано. Файл не создан, оригинал не тронут.</source>
        <translation>Encryption interrupted. No file was written; the original is untouched.</translation>
    </message>
    <message>
        <source>Ошибка шифрования! Файл не создан, оригинал не тронут.</source>
        <translation>Encryption error! No file was written; the original is untouched.</translation>
    </message>
    <message>
        <source>Ошибка преобразования в ASCII! Зашифрованный файл сохранен: %1</source>
        <translation>ASCII conversion error! The encrypted file was kept: %1</translation>
    </message>
    <message>
        <source>Оригинал уничтожен.</source>
        <translation>The original was destroyed.</translation>
    </message>
</context>
<context>
    <name>vorn::operations::HashResultWindow</name>
    <message>
        <source>Хэш: </source>
        <translation>Hash: </translation>
    </message>
    <message>
        <source>Ошибка инициализации хэша!</source>
        <translation>Hash initialisation error!</translation>
    </message>
    <message>
        <source>Хэширование</source>
        <translation>Hashing</translation>
    </message>
    <message>
        <source>Файл не выбран</source>
        <translation>No file selected</translation>
    </message>
    <message>
        <source>Хэш для файла: </source>
        <translation>Hash for the file: </translation>
    </message>
    <message>
        <source> произведен.</source>
        <translation> computed.</translation>
    </message>
</context>
<context>
    <name>vorn::operations::HashingDialog</name>
    <message>
        <source>Выберите файл для хэширования</source>
        <translation>Choose a file to hash</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Хэширование</source>
        <translation>Hashing</translation>
    </message>
    <message>
        <source>Файл не существует!</source>
        <translation>The file does not exist!</translation>
    </message>
    <message>
        <source>Ошибка доступа к файлу!</source>
        <translation>File access error!</translation>
    </message>
</context>
<context>
    <name>vorn::operations::KeyCreateDialog</name>
    <message>
        <source>Сохранить ключ как...</source>
        <translation>Save key as...</translation>
    </message>
    <message>
        <source>Файлы ключей (*.pky)</source>
        <translation>Key files (*.pky)</translation>
    </message>
    <message>
        <source>Введите ваше имя!</source>
        <translation>Enter your name!</translation>
    </message>
    <message>
        <source>Введите метку ключа!</source>
        <translation>Enter the key label!</translation>
    </message>
    <message>
        <source>Укажите имя файла ключа!</source>
        <translation>Choose the key file name!</translation>
    </message>
    <message>
        <source>Отсутствует пароль!</source>
        <translation>The password is missing!</translation>
    </message>
    <message>
        <source>Пароль не совпадает. Проверьте правильность набора и повтора.</source>
        <translation>The passwords differ. Check what you typed and its repetition.</translation>
    </message>
    <message>
        <source>Недопустимая длина пароля! (не менее 12 символов)</source>
        <translation>The password is too short! (at least 12 characters)</translation>
    </message>
    <message>
        <source>Символ «%1» не может храниться в ключе: ключ хранит тексты в кодировке Windows-1251.</source>
        <translation>The character “%1” cannot be stored in a key: a key holds its texts in the Windows-1251 code page.</translation>
    </message>
    <message>
        <source>Запись ключа</source>
        <translation>Writing the key</translation>
    </message>
    <message>
        <source>Генерация ключевой пары RSA</source>
        <translation>Generating the RSA key pair</translation>
    </message>
    <message>
        <source>Ключ не создан: не удалось записать файл %1.
%2</source>
        <translation>The key was not created: the file %1 could not be written.
%2</translation>
    </message>
    <message>
        <source>Ключ создан, но ключевая пара RSA не получена: %1</source>
        <translation>The key was created, but the RSA key pair was not: %1</translation>
    </message>
    <message>
        <source>Ключ «%1» уже существует. Заменить его новым ключом?

Каждый контейнер, зашифрованный для прежнего ключа, открывается только им: после замены эти контейнеры нельзя будет расшифровать.</source>
        <translation>The key “%1” already exists. Replace it with the new key?

Every container encrypted for the old key opens only with it: once it is replaced, those containers can no longer be decrypted.</translation>
    </message>
</context>
<context>
    <name>vorn::operations::KeyExporter</name>
    <message>
        <source>Файл ключа (*.pky)</source>
        <translation>Key file (*.pky)</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Файлы ключа (ASCII) (*.asc)</source>
        <translation>Key files (ASCII) (*.asc)</translation>
    </message>
    <message>
        <source>Экспорт произведен успешно. Файл ключа сохранен как: </source>
        <translation>Export succeeded. The key file was saved as: </translation>
    </message>
    <message>
        <source>Ошибка экспорта!</source>
        <translation>Export error!</translation>
    </message>
    <message>
        <source>Импорт ключа успешно произведен в текущий каталог с именем: </source>
        <translation>The key was imported into the current folder under the name: </translation>
    </message>
    <message>
        <source>Ошибка импорта!</source>
        <translation>Import error!</translation>
    </message>
</context>
<context>
    <name>vorn::operations::KeyInfoDialog</name>
    <message>
        <source>Выберите файл ключа</source>
        <translation>Choose the key file</translation>
    </message>
    <message>
        <source>Файлы ключей VORN (*.pky)</source>
        <translation>VORN key files (*.pky)</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл ключа %1:
%2</source>
        <translation>The key file %1 could not be read:
%2</translation>
    </message>
    <message>
        <source>Файл не выбран!</source>
        <translation>No file chosen!</translation>
    </message>
    <message>
        <source>Ключ испорчен!</source>
        <translation>The key is damaged!</translation>
    </message>
    <message>
        <source>Файл слишком короткий для файла ключа!</source>
        <translation>The file is too short for a key file!</translation>
    </message>
    <message>
        <source>Файл слишком велик для файла ключа!</source>
        <translation>The file is too large for a key file!</translation>
    </message>
    <message>
        <source>Дата создания: </source>
        <translation>Created on: </translation>
    </message>
    <message>
        <source>Время создания: </source>
        <translation>Created at: </translation>
    </message>
    <message>
        <source>Владелец: </source>
        <translation>Owner: </translation>
    </message>
    <message>
        <source>Метка ключа/сертификата: </source>
        <translation>Key/certificate label: </translation>
    </message>
    <message>
        <source>E-mail: </source>
        <translation>E-mail: </translation>
    </message>
    <message>
        <source>WWW: </source>
        <translation>WWW: </translation>
    </message>
    <message>
        <source>Тип: </source>
        <translation>Type: </translation>
    </message>
    <message>
        <source>Подпись ключа: </source>
        <translation>Key signature: </translation>
    </message>
</context>
<context>
    <name>vorn::operations::Md5Stamper</name>
    <message>
        <source>Подписать MD5</source>
        <translation>Sign MD5</translation>
    </message>
    <message>
        <source>Подписано успешно!</source>
        <translation>Signed successfully!</translation>
    </message>
</context>
<context>
    <name>vorn::operations::Shredder</name>
    <message>
        <source>Пользуйтесь этой функцией с особой осторожностью!</source>
        <translation>Use this function with special care!</translation>
    </message>
    <message>
        <source>Уничтожить файл: </source>
        <translation>Destroy the file: </translation>
    </message>
    <message>
        <source> ?</source>
        <translation> ?</translation>
    </message>
    <message>
        <source>Уничтожение файла</source>
        <translation>Destroying the file</translation>
    </message>
    <message>
        <source>Файл </source>
        <translation>File </translation>
    </message>
    <message>
        <source> уничтожен.</source>
        <translation> destroyed.</translation>
    </message>
    <message>
        <source>Файл уничтожен.</source>
        <translation>File destroyed.</translation>
    </message>
    <message>
        <source>Ошибка удаления файла!</source>
        <translation>File deletion error!</translation>
    </message>
    <message>
        <source>Каталог &quot;%1&quot; не уничтожается.
%2</source>
        <translation>The folder &quot;%1&quot; is not destroyed.
%2</translation>
    </message>
    <message>
        <source>Вы действительно хотите уничтожить каталог: </source>
        <translation>Do you really want to destroy the folder: </translation>
    </message>
    <message>
        <source>Уничтожить</source>
        <translation>Destroy</translation>
    </message>
    <message>
        <source>Каталог уничтожен</source>
        <translation>Folder destroyed</translation>
    </message>
    <message>
        <source>Работа DCSystem...</source>
        <translation>DCSystem at work...</translation>
    </message>
    <message>
        <source>Работа DCSystem завершена.</source>
        <translation>DCSystem finished.</translation>
    </message>
</context>
<context>
    <name>vorn::operations::SignDialog</name>
    <message>
        <source>Выберите файл для подписи</source>
        <translation>Choose the file to sign</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Ключи VORN (*.pky)</source>
        <translation>VORN keys (*.pky)</translation>
    </message>
    <message>
        <source>Вы не указали что подписывать!</source>
        <translation>You did not say what to sign!</translation>
    </message>
    <message>
        <source>Файл ключа не существует!</source>
        <translation>The key file does not exist!</translation>
    </message>
    <message>
        <source>Подпись файла</source>
        <translation>Signing the file</translation>
    </message>
    <message>
        <source>Подписано!</source>
        <translation>Signed!</translation>
    </message>
    <message>
        <source>Пароль неверный, попробуйте ещё раз.</source>
        <translation>Wrong password, try again.</translation>
    </message>
    <message>
        <source>Ошибка создания подписи!</source>
        <translation>Error creating the signature!</translation>
    </message>
</context>
<context>
    <name>vorn::operations::UuDialog</name>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Кодированные файлы (*.uue)</source>
        <translation>Encoded files (*.uue)</translation>
    </message>
    <message>
        <source>Выберите файл</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>Кодирование</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>Кодирование завершено! Файл сохранен с расширением *.asc</source>
        <translation>Encoding finished! The file was saved with the extension *.asc</translation>
    </message>
    <message>
        <source>Декодирование</source>
        <translation>Decoding</translation>
    </message>
    <message>
        <source>Декодирование завершено! Файл сохранен как: </source>
        <translation>Decoding finished! The file was saved as: </translation>
    </message>
</context>
<context>
    <name>vorn::operations::VerifyDialog</name>
    <message>
        <source>Выберите файл подписи...</source>
        <translation>Choose the signature file...</translation>
    </message>
    <message>
        <source>Файлы цифровой подписи Vorn (*.fsig)</source>
        <translation>Vorn digital signature files (*.fsig)</translation>
    </message>
    <message>
        <source>Файл подписи не выбран либо не существует!</source>
        <translation>No signature file was chosen, or it does not exist!</translation>
    </message>
    <message>
        <source>Проверка подписи</source>
        <translation>Signature verification</translation>
    </message>
    <message>
        <source>Подпись испорчена!</source>
        <translation>The signature is damaged!</translation>
    </message>
    <message>
        <source>Файл подписи поврежден либо испорчен!</source>
        <translation>The signature file is damaged or spoilt!</translation>
    </message>
    <message>
        <source>Подпись верна!</source>
        <translation>The signature is valid!</translation>
    </message>
    <message>
        <source>Содержимое файла не изменено.</source>
        <translation>The file&apos;s content is unchanged.</translation>
    </message>
    <message>
        <source>Содержимое файла изменено!</source>
        <translation>The file&apos;s content has changed!</translation>
    </message>
    <message>
        <source>Не найден файл-оригинал! </source>
        <translation>The original file was not found! </translation>
    </message>
    <message>
        <source>Ошибка проверки подписи!</source>
        <translation>Error checking the signature!</translation>
    </message>
</context>
<context>
    <name>vorn::platform::WaitWindow</name>
    <message>
        <source>%1 из %2 МБ</source>
        <translation>%1 of %2 MB</translation>
    </message>
    <message>
        <source>%1 МБ</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>, %1 МБ/с</source>
        <translation>, %1 MB/s</translation>
    </message>
    <message>
        <source>файлов: %1 из %2</source>
        <translation>files: %1 of %2</translation>
    </message>
    <message>
        <source>файлов: %1</source>
        <translation>files: %1</translation>
    </message>
    <message>
        <source>элементов: %1 из %2</source>
        <translation>entries: %1 of %2</translation>
    </message>
    <message>
        <source>элементов: %1</source>
        <translation>entries: %1</translation>
    </message>
</context>
<context>
    <name>vorn::shell::AlarmMode</name>
    <message>
        <source>Комбинация клавиш %1 уже занята другой программой; режим &quot;Тревога&quot; на ней не сработает.</source>
        <translation>The key combination %1 is already taken by another program; the &quot;Alarm&quot; mode will not work on it.</translation>
    </message>
    <message>
        <source>Комбинация клавиш %1 не может быть назначена.</source>
        <translation>The key combination %1 cannot be assigned.</translation>
    </message>
    <message>
        <source>Сбой работы режима тревоги!</source>
        <translation>The alarm mode failed!</translation>
    </message>
    <message>
        <source>Каталог режима тревоги не уничтожен: %1
%2</source>
        <translation>The alarm folder was not destroyed: %1
%2</translation>
    </message>
    <message>
        <source>Режим &quot;Тревога&quot; VORN XP: уничтожить каталог тревоги и затереть свободное место</source>
        <translation>VORN XP &quot;Alarm&quot; mode: destroy the alarm folder and overwrite free space</translation>
    </message>
    <message>
        <source>Клавиши тревоги назначает рабочий стол; ожидается его ответ...</source>
        <translation>The desktop assigns the alarm keys; waiting for its answer...</translation>
    </message>
    <message>
        <source>В этом сеансе (Wayland) программа не может перехватывать клавиши, а рабочий стол не предлагает глобальных комбинаций клавиш (портал GlobalShortcuts): режим &quot;Тревога&quot; недоступен. Войдите в сеанс X11 или в рабочий стол с таким порталом (KDE Plasma, GNOME 48 и новее), чтобы им пользоваться.</source>
        <translation>In this session (Wayland) the program cannot catch keys, and the desktop offers no global shortcuts (GlobalShortcuts portal): the &quot;Alarm&quot; mode is unavailable. Log in to an X11 session or to a desktop with such a portal (KDE Plasma, GNOME 48 or later) to use it.</translation>
    </message>
    <message>
        <source>Рабочий стол назначил тревоге клавиши: %1. Изменить их можно в его настройках комбинаций клавиш.</source>
        <translation>The desktop assigned the alarm the keys: %1. You can change them in its shortcut settings.</translation>
    </message>
    <message>
        <source>Рабочий стол принял тревогу, но не назначил ей клавиш; назначьте их в его настройках комбинаций клавиш.</source>
        <translation>The desktop accepted the alarm but assigned it no keys; assign them in its shortcut settings.</translation>
    </message>
    <message>
        <source>Рабочий стол отказал в клавишах для тревоги: режим &quot;Тревога&quot; по клавишам недоступен. Добавьте комбинацию снова, чтобы повторить запрос.</source>
        <translation>The desktop refused keys for the alarm: the &quot;Alarm&quot; mode is not available by keys. Add the combination again to repeat the request.</translation>
    </message>
    <message>
        <source>Рабочий стол не смог назначить клавиши для тревоги: режим &quot;Тревога&quot; по клавишам недоступен.</source>
        <translation>The desktop could not assign keys for the alarm: the &quot;Alarm&quot; mode is not available by keys.</translation>
    </message>
</context>
<context>
    <name>vorn::shell::Application</name>
    <message>
        <source>Файл с советами (Tips.txt) не найден!</source>
        <translation>The tips file (Tips.txt) was not found!</translation>
    </message>
    <message>
        <source>Создание VORN API...</source>
        <translation>Creating VORN API...</translation>
    </message>
    <message>
        <source>Установка временного каталога</source>
        <translation>Setting the scratch folder</translation>
    </message>
    <message>
        <source>Запуск протокола</source>
        <translation>Starting the protocol</translation>
    </message>
    <message>
        <source>Чтение настроек...</source>
        <translation>Reading settings...</translation>
    </message>
    <message>
        <source>Проверка первого запуска</source>
        <translation>Checking for the first run</translation>
    </message>
    <message>
        <source>Ошибка запуска сервера!</source>
        <translation>Server start error!</translation>
    </message>
    <message>
        <source>Привязка типа</source>
        <translation>Binding file types</translation>
    </message>
    <message>
        <source>Инициализация векторов...</source>
        <translation>Initialising vectors...</translation>
    </message>
    <message>
        <source>Initialize RSA vector...</source>
        <translation>Initialize RSA vector...</translation>
    </message>
    <message>
        <source>DSA...</source>
        <translation>DSA...</translation>
    </message>
    <message>
        <source>Очистка свободного места: %1 из %2 МБ</source>
        <translation>Cleaning free space: %1 of %2 MB</translation>
    </message>
</context>
<context>
    <name>vorn::shell::EditorPage</name>
    <message>
        <source>Открыть файл крипто-редактора</source>
        <translation>Open a crypto editor file</translation>
    </message>
    <message>
        <source>Файлы крипто-редактора (*.cred)</source>
        <translation>Crypto editor files (*.cred)</translation>
    </message>
    <message>
        <source>Сохранить файл Как...</source>
        <translation>Save file as...</translation>
    </message>
    <message>
        <source>Ввод данных</source>
        <translation>Data entry</translation>
    </message>
    <message>
        <source>Введите пароль:</source>
        <translation>Enter the password:</translation>
    </message>
    <message>
        <source>Повторите пароль:</source>
        <translation>Repeat the password:</translation>
    </message>
    <message>
        <source>Пароли не совпадают! Заметка не создана.</source>
        <translation>The passwords do not match! No note was created.</translation>
    </message>
    <message>
        <source>В пароле есть знак «%1», которого нет в кодировке заметок (Windows-1251).</source>
        <translation>The password holds the character “%1”, which the notes’ code page (Windows-1251) lacks.</translation>
    </message>
    <message>
        <source>Крипто-Редактор основан на алгоритме шифрования RijnDael. Данный редактор поможет вам уберечь небольшие заметки от посторонних глаз.</source>
        <translation>The Crypto Editor is based on the RijnDael cipher. It helps you keep short notes from prying eyes.</translation>
    </message>
    <message>
        <source>Пароль неверный! Попробуйте ещё раз.</source>
        <translation>Wrong password! Try again.</translation>
    </message>
    <message>
        <source>Сохранить изменения?</source>
        <translation>Save the changes?</translation>
    </message>
    <message>
        <source>В тексте есть знак «%1», которого нет в кодировке заметок (Windows-1251). Заметка не сохранена.</source>
        <translation>The text holds the character “%1”, which the notes’ code page (Windows-1251) lacks. The note was not saved.</translation>
    </message>
</context>
<context>
    <name>vorn::shell::FileManagerPage</name>
    <message>
        <source>Нет доступа.</source>
        <translation>No access.</translation>
    </message>
    <message>
        <source> байт.</source>
        <translation> bytes.</translation>
    </message>
    <message>
        <source> кб.</source>
        <translation> KB.</translation>
    </message>
    <message>
        <source> | Размер: </source>
        <translation> | Size: </translation>
    </message>
    <message>
        <source>Для того, что бы получить сразу несколько ХЭШ-сумм по нескольким алгоритмам воспользуйтесь кнопкой вычисления хэш-суммы на панели инструментов.</source>
        <translation>To get several hash sums under several algorithms at once, use the hash button on the tool bar.</translation>
    </message>
    <message>
        <source>Вы действительно хотите уничтожить файл: </source>
        <translation>Do you really want to destroy the file: </translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>уровень %1</source>
        <translation>level %1</translation>
    </message>
    <message>
        <source>Проверить по списку…</source>
        <translation>Check against a list…</translation>
    </message>
</context>
<context>
    <name>vorn::shell::MainWindow</name>
    <message>
        <source>Активные подсказки</source>
        <translation>Active hints</translation>
    </message>
    <message>
        <source>Выберите язык</source>
        <translation>Choose a language</translation>
    </message>
    <message>
        <source>Select language</source>
        <translation>Select language</translation>
    </message>
    <message>
        <source>текущее время</source>
        <translation>current time</translation>
    </message>
    <message>
        <source>Информационная панель</source>
        <translation>Information panel</translation>
    </message>
    <message>
        <source>Состояние регистра клавиатуры</source>
        <translation>Keyboard lock state</translation>
    </message>
    <message>
        <source>ru_RU</source>
        <translation>en_GB</translation>
    </message>
    <message>
        <source>d MMMM yyyy &apos;г.&apos;</source>
        <translation>d MMMM yyyy</translation>
    </message>
    <message>
        <source>Внимательно отнеситесь к выбору пароля при создании ключа</source>
        <translation>Choose the password of a new key with care</translation>
    </message>
    <message>
        <source>Не забудте передать вместе с подписываемым файлом файл с подписью (.fsig)</source>
        <translation>Do not forget to pass the signature file (.fsig) along with the signed file</translation>
    </message>
    <message>
        <source>Архиватор поможет вам сэкономить дополнительное место на диске.</source>
        <translation>The archiver helps you save extra disk space.</translation>
    </message>
    <message>
        <source>Генератор паролей поможет выбрать вам наилучший вариант пароля.</source>
        <translation>The password generator helps you choose the best password.</translation>
    </message>
    <message>
        <source>Генератор паролей поможет вам выбрать наилучший вариант пароля.</source>
        <translation>The password generator helps you pick the best password.</translation>
    </message>
    <message>
        <source>Все виды хэширования в одном месте.</source>
        <translation>Every kind of hashing in one place.</translation>
    </message>
    <message>
        <source>ASCII-декокер решит проблему перевода информации из бинарного в ASCII формат.</source>
        <translation>The ASCII decoder turns binary data into ASCII text and back.</translation>
    </message>
    <message>
        <source>Система очистки диска сделает невозможными любые попытки восстановления информации.</source>
        <translation>The disk cleaning system defeats any attempt to recover deleted data.</translation>
    </message>
    <message>
        <source>Правильно настроенная система обеспечит наилучшеей быстродействие и безопасность.</source>
        <translation>A well-configured system gives the best speed and security.</translation>
    </message>
    <message>
        <source>Включена система активных подсказок.</source>
        <translation>Active hints are on.</translation>
    </message>
    <message>
        <source>Руководство пользователя.</source>
        <translation>User&apos;s manual.</translation>
    </message>
    <message>
        <source>Информация о изменениях и дополнениях в новой версии.</source>
        <translation>What has changed and been added in the new version.</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Ждем Ваших отзывов и предложений!</source>
        <translation>We look forward to your feedback and suggestions!</translation>
    </message>
    <message>
        <source>Состояние Num Lock</source>
        <translation>Num Lock state</translation>
    </message>
</context>
<context>
    <name>vorn::shell::SettingsDialog</name>
    <message>
        <source>Файлы ключей VORN (*.pky)</source>
        <translation>VORN key files (*.pky)</translation>
    </message>
    <message>
        <source>Укажите папку...</source>
        <translation>Choose a folder...</translation>
    </message>
    <message>
        <source>При включенных опция, файлы с таким расширением будут зарезервированны за системой VORN XP.</source>
        <translation>When on, files with this extension are opened by VORN XP.</translation>
    </message>
    <message>
        <source>Область зачистки дискового пространства (mb), которую программа постоянно &quot;чистит&quot;. Чем больше - тем лучше (но медленнее)</source>
        <translation>Amount of disk space (MB) the program keeps &quot;cleaning&quot;. The more the better (but slower)</translation>
    </message>
    <message>
        <source>Программа запущена впервые! Запустите модуль настройки.</source>
        <translation>The program runs for the first time! Open the settings.</translation>
    </message>
    <message>
        <source>Указанного каталога не существует!</source>
        <translation>The folder does not exist!</translation>
    </message>
    <message>
        <source>Клавиши не определены.</source>
        <translation>No keys defined.</translation>
    </message>
    <message>
        <source>Каталог &quot;%1&quot; не может быть уничтожаемым каталогом.
%2</source>
        <translation>The folder &quot;%1&quot; cannot be the folder to destroy.
%2</translation>
    </message>
    <message>
        <source>Сочетание %1 занято системой: Ctrl+Alt+F1…F12 переключают консоли, Ctrl+Alt+Backspace и Ctrl+Alt+Delete перехватывают X-сервер и консоль. Тревога по нему не сработает; выберите другое сочетание.</source>
        <translation>The system keeps %1 for itself: Ctrl+Alt+F1…F12 switch consoles, Ctrl+Alt+Backspace and Ctrl+Alt+Delete are taken by the X server and the console. The alarm would never fire on it; choose another combination.</translation>
    </message>
    <message>
        <source>По тревоге каталог &quot;%1&quot; будет уничтожен, но перезапись может не достать прежних данных:</source>
        <translation>At an alarm the folder &quot;%1&quot; is destroyed, but the overwrite may not reach its old data:</translation>
    </message>
</context>
<context>
    <name>vorn::shell::ShutdownWindow</name>
    <message>
        <source>ru_RU</source>
        <translation>en_GB</translation>
    </message>
    <message>
        <source>d MMMM yyyy &apos;г.&apos; h:mm:ss</source>
        <translation>d MMMM yyyy h:mm:ss</translation>
    </message>
</context>
<context>
    <name>vorn::shell::SplashWindow</name>
    <message>
        <source>Персональная криптографическая система</source>
        <translation>Personal cryptographic system</translation>
    </message>
</context>
<context>
    <name>vorn::tools::AboutDialog</name>
    <message>
        <source>VORN XP</source>
        <translation>VORN XP</translation>
    </message>
    <message>
        <source>Персональная криптографическая система</source>
        <translation>Personal cryptographic system</translation>
    </message>
    <message>
        <source>Особая благодарность:</source>
        <translation>Special thanks:</translation>
    </message>
    <message>
        <source>авторам открытых алгоритмов RC6, Rijndael, SHA и RIPEMD</source>
        <translation>to the authors of the open algorithms RC6, Rijndael, SHA and RIPEMD</translation>
    </message>
    <message>
        <source>разработчикам Qt и libarchive</source>
        <translation>to the developers of Qt and libarchive</translation>
    </message>
    <message>
        <source>всем, кто проверял программу и присылал отзывы</source>
        <translation>to everyone who tested the program and sent feedback</translation>
    </message>
    <message>
        <source>Vorn XP - Linux.</source>
        <translation>Vorn XP - Linux.</translation>
    </message>
</context>
<context>
    <name>vorn::tools::DiskCleanDialog</name>
    <message>
        <source>Очищено (Mb)</source>
        <translation>Cleaned (MB)</translation>
    </message>
    <message>
        <source>Очищено: </source>
        <translation>Cleaned: </translation>
    </message>
    <message>
        <source> мегобайт.</source>
        <translation> megabytes.</translation>
    </message>
    <message>
        <source>Процесс очистки диска может занять довольно
продолжительное время, в зависимости от
размера очищаемой области. Начать процесс очистки?</source>
        <translation>Cleaning the disk may take quite
a long time, depending on
the size of the area to clean. Start cleaning?</translation>
    </message>
    <message>
        <source>Ошибка в системе очистки! Возможно диск переполнен или защищен от записи!</source>
        <translation>Disk cleaning failed! The disk may be full or write-protected!</translation>
    </message>
    <message>
        <source>Очистка диска</source>
        <translation>Disk cleaning</translation>
    </message>
    <message>
        <source>Очистка диска завершена.</source>
        <translation>Disk cleaning finished.</translation>
    </message>
    <message>
        <source>Процесс очистки прерван пользователем.</source>
        <translation>Disk cleaning was stopped by the user.</translation>
    </message>
</context>
<context>
    <name>vorn::tools::PasswordManagerDialog</name>
    <message>
        <source>Копировать пароль</source>
        <translation>Copy the password</translation>
    </message>
    <message>
        <source>Текущая запись:</source>
        <translation>Current entry:</translation>
    </message>
    <message>
        <source>Ошибка работы с базой паролей: %1</source>
        <translation>Password store error: %1</translation>
    </message>
    <message>
        <source>Колличество записей: </source>
        <translation>Number of entries: </translation>
    </message>
    <message>
        <source>Текущая запись: </source>
        <translation>Current entry: </translation>
    </message>
    <message>
        <source>Введите пароль!</source>
        <translation>Enter the password!</translation>
    </message>
    <message>
        <source>В пароле есть знак, которого нет в кодовой странице Windows-1251.</source>
        <translation>The password has a character that code page Windows-1251 lacks.</translation>
    </message>
    <message>
        <source>В базе паролей нет ни одной записи.</source>
        <translation>The password store holds no entry.</translation>
    </message>
    <message>
        <source>Достигнут конец файла, указатель перемещен в начало!</source>
        <translation>End of file reached, starting again at the beginning!</translation>
    </message>
    <message>
        <source>В поле «%1» есть знак, которого нет в кодовой странице Windows-1251.</source>
        <translation>The field &quot;%1&quot; has a character that code page Windows-1251 lacks.</translation>
    </message>
    <message>
        <source>Сначала прочитайте или запишите запись, которую нужно изменить.</source>
        <translation>First read or write the entry you want to change.</translation>
    </message>
    <message>
        <source>Открыть можно только адрес веб-страницы (http или https).</source>
        <translation>Only web page addresses (http or https) can be opened.</translation>
    </message>
    <message>
        <source>Показать пароль</source>
        <translation>Show password</translation>
    </message>
    <message>
        <source>Поле «%1» вмещает не более %2 знаков, а в нем %3. Запись не сохранена: сократите текст.</source>
        <translation>The field “%1” holds at most %2 characters and has %3. The record was not saved: shorten the text.</translation>
    </message>
</context>
</TS>

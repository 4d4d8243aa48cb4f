// Where overwriting cannot reach the old data, in the program's language.
#include "operations/shredding/ui/OverwriteReachText.h"

#include <QCoreApplication>
#include <QStringList>

namespace vorn::operations {

QString OverwriteReachText(const std::vector<ReachFinding>& findings, ReachScope scope) {
    // With no findings there is no paragraph at all, not even the free-space reminder.
    // WithReachNote then returns the question unchanged, and Shredder shows it with the
    // information icon.
    if (findings.empty())
        return {};
    // Paragraphs are gathered in the order of the findings, which FindingsOf lists most important
    // first. They are joined with an empty line between them at the end.
    QStringList lines;
    for (const ReachFinding& f : findings) {
        // The detail fills %1 in each text. The SharedBlocks text has no %1, so its detail goes
        // unused.
        const QString detail = QString::fromStdString(f.detail);
        switch (f.kind) {
            case ReachKind::CopyOnWrite:
                lines << QCoreApplication::translate(
                             "OverwriteReach",
                             "Файловая система %1 пишет изменения в новые блоки (copy-on-write): "
                             "перезапись не достанет прежних блоков, а снимки могут хранить их. "
                             "Храните здесь тайное только зашифрованным или шифруйте весь диск.")
                             .arg(detail);
                break;
            case ReachKind::SharedBlocks:
                lines << QCoreApplication::translate(
                    "OverwriteReach",
                    "Блоки файла общие с другим файлом или снимком (reflink): перезапись "
                    "этого имени оставит общую копию как была. Уничтожьте и другие "
                    "копии или храните тайное только зашифрованным.");
                break;
            case ReachKind::Flash:
                // For Flash, the finding's discard flag picks between two texts. The discard text
                // adds that the drive is told of freed blocks but erases them only when it
                // chooses.
                lines << (f.discard ? QCoreApplication::translate(
                                          "OverwriteReach",
                                          "Диск %1 твердотельный (SSD или флеш-память): "
                                          "накопитель сам решает, куда ложится запись, и "
                                          "старые данные могут остаться в ячейках, до которых "
                                          "перезапись не доходит (об освобождённых блоках он "
                                          "извещён, но стирает их, когда сочтёт нужным). "
                                          "Шифруйте весь диск или храните тайное только "
                                          "зашифрованным.")
                                    : QCoreApplication::translate(
                                          "OverwriteReach",
                                          "Диск %1 твердотельный (SSD или флеш-память): "
                                          "накопитель сам решает, куда ложится запись, и "
                                          "старые данные могут остаться в ячейках, до которых "
                                          "перезапись не доходит. Шифруйте весь диск или "
                                          "храните тайное только зашифрованным."))
                             .arg(detail);
                break;
            case ReachKind::Network:
                lines << QCoreApplication::translate(
                             "OverwriteReach",
                             "Файл лежит на другом компьютере (%1): что станет с его блоками, "
                             "решает сервер, и перезапись отсюда этого не обещает. Шифруйте "
                             "тайное до того, как сохранить его там.")
                             .arg(detail);
                break;
            case ReachKind::UserSpace:
                lines << QCoreApplication::translate(
                             "OverwriteReach",
                             "Файловую систему %1 ведёт программа (FUSE): где на самом деле "
                             "лежат данные, часто на другом компьютере, решает она, и перезапись "
                             "отсюда этого не обещает. Шифруйте тайное до того, как сохранить "
                             "его там.")
                             .arg(detail);
                break;
            case ReachKind::Memory:
                // Memory is the only kind whose wording depends on the scope. It speaks of a
                // volume for free space and of a file otherwise.
                lines << (scope == ReachScope::FreeSpace
                              ? QCoreApplication::translate(
                                    "OverwriteReach",
                                    "Этот том в оперативной памяти (%1): его данные на диск не "
                                    "попадали (если не были выгружены в подкачку) и исчезнут "
                                    "при выключении.")
                              : QCoreApplication::translate(
                                    "OverwriteReach",
                                    "Файл в оперативной памяти (%1): на диск он не попадал (если "
                                    "не был выгружен в подкачку) и исчезнет при выключении."))
                             .arg(detail);
                break;
            case ReachKind::Encrypted:
                // Encrypted is reported as protection rather than a gap: what overwriting misses
                // is only ciphertext while the key stays secret.
                lines << QCoreApplication::translate(
                             "OverwriteReach",
                             "Данные зашифрованы ниже (%1): открытый текст на диск не попадал; "
                             "то, до чего перезапись не доходит, защищено, пока тайной остаётся "
                             "ключ.")
                             .arg(detail);
                break;
        }
    }
    // The reminder comes after every finding, and only for free space. Because of the early return
    // it never appears alone. For example, one Flash finding with FreeSpace gives two paragraphs.
    if (scope == ReachScope::FreeSpace)
        lines << QCoreApplication::translate(
            "OverwriteReach",
            "Очистка свободного места касается только этой файловой системы: копии на "
            "других дисках, в снимках и в подкачке остаются.");
    // Two findings with FreeSpace give three paragraphs, separated by "\n\n".
    return lines.join(QStringLiteral("\n\n"));
}

// An empty note adds nothing. Otherwise the same "\n\n" that separates the paragraphs puts an
// empty line between the question and the note.
QString WithReachNote(const QString& question, const QString& note) {
    return note.isEmpty() ? question : question + QStringLiteral("\n\n") + note;
}

}  // namespace vorn::operations

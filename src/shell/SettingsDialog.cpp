// The settings dialog: its controls are the live options the rest of the program reads.
#include "shell/SettingsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "shell/BuildInfo.h"
#include "shell/KeyCombination.h"

namespace vorn {
namespace shell {

namespace names = platform::settings;

namespace {
std::string Utf8(const QString& text) {
    return text.toStdString();
}
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

SettingsDialog::SettingsDialog(platform::SettingsStore& store, platform::UserInterface& ui,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      store_(store),
      ui_(ui) {
    setObjectName("TForm7");
    setModal(true);
    BuildUi();
    RetranslateUi();
    chooseKeyFile_ = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QFileInfo(fe_k->text()).path(),
                                            tr("Файлы ключей VORN (*.pky)"));
    };
    chooseFolder_ = [this] {
        return QFileDialog::getExistingDirectory(this, tr("Укажите папку..."), fe1->text());
    };
}

void SettingsDialog::BuildUi() {
    auto radio = [this](const char* name) {
        auto* b = new QRadioButton(this);
        b->setObjectName(name);
        return b;
    };
    auto check = [this](const char* name) {
        auto* b = new QCheckBox(this);
        b->setObjectName(name);
        return b;
    };
    rb1 = radio("rb1");
    rb2 = radio("rb2");
    rb3 = radio("rb3");
    rb4 = radio("rb4");
    rb5 = radio("rb5");
    rb5->setChecked(true);
    cb3 = check("cb3");
    cb4 = check("cb4");
    cb5 = check("cb5");
    cb6 = check("cb6");
    cb7 = check("cb7");
    cb_tip = check("cb_tip");
    vector = check("vector");
    cb_start = check("cb_start");
    cb_close = check("cb_close");
    se1 = new QSpinBox(this);
    se1->setObjectName("se1");
    se1->setRange(3, 300);
    se1->setValue(30);
    HotKey1 = new QKeySequenceEdit(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), this);
    HotKey1->setObjectName("HotKey1");
    fe1 = new QLineEdit(this);
    fe1->setObjectName("fe1");
    fe_k = new QLineEdit(this);
    fe_k->setObjectName("fe_k");
    fe_k->setReadOnly(true);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    versionCaption_ = new QLabel(this);
    alarmDirLabel_ = new QLabel(this);
    acsUnit_ = new QLabel(this);
    addHotKey_ = new QPushButton(this);
    addHotKey_->setObjectName("btnAddHotKey");
    fe1Button_ = new QPushButton(":::", this);
    fe1Button_->setObjectName("btnAlarmDir");
    fe_kButton_ = new QPushButton(":::", this);
    fe_kButton_->setObjectName("btnDefaultKey");
    for (QPushButton* b : {fe1Button_, fe_kButton_}) {
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    addHotKey_->setAutoDefault(false);
    reset_ = new QPushButton(this);
    reset_->setObjectName("btnReset");
    reset_->setAutoDefault(false);
    ok_ = new QPushButton(this);
    ok_->setObjectName("btnOk");
    ok_->setDefault(true);

    hashGroup_ = new QGroupBox(this);
    hashGroup_->setObjectName("RadioGroup1");
    auto* hashLayout = new QVBoxLayout(hashGroup_);
    auto* hashButtons = new QButtonGroup(this);
    int id = 1;
    for (QRadioButton* b : {rb1, rb2, rb3, rb4, rb5}) {
        hashLayout->addWidget(b);
        hashButtons->addButton(b, id++);
    }

    extensionsGroup_ = new QGroupBox(this);
    extensionsGroup_->setObjectName("GroupBoxExtensions");
    auto* extLayout = new QGridLayout(extensionsGroup_);
    extLayout->addWidget(cb4, 0, 0);
    extLayout->addWidget(cb5, 0, 1);
    extLayout->addWidget(cb6, 1, 0);
    extLayout->addWidget(cb7, 1, 1);

    acsGroup_ = new QGroupBox(this);
    acsGroup_->setObjectName("GroupBoxAcs");
    auto* acsLayout = new QHBoxLayout(acsGroup_);
    acsLayout->addWidget(se1, 1);
    acsLayout->addWidget(acsUnit_);

    auto* left = new QVBoxLayout;
    left->addWidget(hashGroup_);
    left->addWidget(extensionsGroup_);
    left->addWidget(acsGroup_);
    left->addStretch(1);

    alarmGroup_ = new QGroupBox(this);
    alarmGroup_->setObjectName("GroupBoxAlarm");
    auto* alarmLayout = new QGridLayout(alarmGroup_);
    alarmLayout->addWidget(HotKey1, 0, 0);
    alarmLayout->addWidget(addHotKey_, 0, 1, 1, 2);
    alarmLayout->addWidget(alarmDirLabel_, 1, 0, 1, 3);
    alarmLayout->addWidget(fe1, 2, 0, 1, 2);
    alarmLayout->addWidget(fe1Button_, 2, 2);
    alarmLayout->setColumnStretch(0, 1);

    keyGroup_ = new QGroupBox(this);
    keyGroup_->setObjectName("GroupBoxDefaultKey");
    auto* keyLayout = new QHBoxLayout(keyGroup_);
    keyLayout->addWidget(fe_k, 1);
    keyLayout->addWidget(fe_kButton_);

    auto* right = new QVBoxLayout;
    for (QCheckBox* b : {cb3, cb_tip, vector, cb_start, cb_close})
        right->addWidget(b);
    right->addSpacing(6);
    right->addWidget(alarmGroup_);
    right->addWidget(keyGroup_);
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 0);
    columns->addSpacing(6);
    columns->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(versionCaption_);
    bottom->addWidget(Label1);
    bottom->addStretch(1);
    bottom->addWidget(reset_);
    bottom->addWidget(ok_);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addLayout(bottom);

    connect(reset_, &QPushButton::clicked, this, &SettingsDialog::ResetClick);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(fe_kButton_, &QPushButton::clicked, this, &SettingsDialog::fe_kButtonClick);
    connect(fe1Button_, &QPushButton::clicked, this, &SettingsDialog::fe1ButtonClick);
    connect(addHotKey_, &QPushButton::clicked, this, &SettingsDialog::AddClick);
    connect(cb_start, &QCheckBox::clicked, this, &SettingsDialog::cb_startClick);
    connect(se1, &QSpinBox::valueChanged, this, &SettingsDialog::se1Change);
    // The hot-key field holds one combination, not a sequence of several.
    connect(HotKey1, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& s) {
        if (s.count() > 1)
            HotKey1->setKeySequence(QKeySequence(s[0]));
    });
    for (QCheckBox* b : {cb4, cb5, cb6, cb7}) {
        connect(b, &QCheckBox::clicked, this, [this] {
            Hint(
                tr("При включенных опция, файлы с таким расширением будут "
                   "зарезервированны за системой VORN XP."));
        });
    }
    se1->installEventFilter(this);
    for (QObject* child : se1->children())
        child->installEventFilter(this);
}

void SettingsDialog::RetranslateUi() {
    setWindowTitle(tr("Параметры системы"));
    hashGroup_->setTitle(tr("Использовать хэш"));
    rb1->setText(tr("Message Digest 4"));
    rb2->setText(tr("Message Digest 5"));
    rb3->setText(tr("RipeMD 128"));
    rb4->setText(tr("RipeMD 160"));
    rb5->setText(tr("SHA1"));
    const QString hashHint =
        tr("Алгоритм хэширования применяемый при шифровании, вычислении хэш-суммы файла и "
           "транзакции");
    for (QRadioButton* b : {rb1, rb2, rb3, rb4, rb5})
        b->setToolTip(hashHint);
    extensionsGroup_->setTitle(tr("Зарезервировать расширения:"));
    cb4->setText(tr("*.ENC"));
    cb5->setText(tr("*.PKY"));
    cb6->setText(tr("*.FSIG"));
    cb7->setText(tr("*.ASC"));
    cb4->setToolTip(tr("Зашифрованные файлы"));
    cb5->setToolTip(tr("Файлы ключей"));
    cb6->setToolTip(tr("Файлы цифровой подписи VORN"));
    cb7->setToolTip(tr("ASCII - файлы"));
    acsGroup_->setTitle(tr("Размер поля для ACS"));
    acsUnit_->setText(tr("МБ"));
    se1->setToolTip(
        tr("Система активной чистки. При большом размере возможно замедление "
           "производительности."));
    cb3->setText(tr("Дефрагментация оперативной памяти при выходе"));
    cb3->setToolTip(
        tr("Дополнительная принудительная очистка памяти для повышения уровня "
           "безопасности"));
    cb_tip->setText(tr("Советы при запуске программы"));
    cb_tip->setToolTip(tr("Включить отображение советов при запуске программы"));
    vector->setText(tr("Инициализировать вектора при запуске программы"));
    vector->setToolTip(
        tr("Повышает уровень безопасности, но может увеличить время загрузки программы."));
    cb_start->setText(tr("Запускать программу при загрузке компьютера"));
    cb_start->setToolTip(tr("Включить режим автозагрузки"));
    cb_close->setText(tr("При нажатии на X сворачивать программу"));
    alarmGroup_->setTitle(tr("Режим \"Тревога\" "));
    addHotKey_->setText(tr("Добавить"));
    alarmDirLabel_->setText(tr("Уничтожаемый каталог:"));
    keyGroup_->setTitle(tr("Файл ключа по умолчанию"));
    versionCaption_->setText(tr("Версия:"));
    reset_->setText(tr("Сбросить"));
    ok_->setText(tr("OK"));
}

void SettingsDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == se1 || watched->parent() == se1)) {
        Hint(
            tr("Область зачистки дискового пространства (mb), которую программа постоянно "
               "\"чистит\". Чем больше - тем лучше (но медленнее)"));
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::Hint(const QString& text) {
    if (hint_)
        hint_(text);
}

std::optional<int> SettingsDialog::HashNumber() const {
    int number = 1;
    for (const QRadioButton* b : {rb1, rb2, rb3, rb4, rb5}) {
        if (b->isChecked())
            return number;
        ++number;
    }
    return std::nullopt;
}

void SettingsDialog::SetHashNumber(int number) {
    QRadioButton* buttons[] = {rb1, rb2, rb3, rb4, rb5};
    if (number >= 1 && number <= 5)
        buttons[number - 1]->setChecked(true);
}

QString SettingsDialog::AlarmText() const {
    const QKeySequence sequence = HotKey1->keySequence();
    return sequence.isEmpty() ? QString() : KeyCombinationText(sequence[0]);
}

void SettingsDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void SettingsDialog::FormShow() {
    Label1->setText(ProgramVersion());
    if (autostartExists_)
        cb_start->setChecked(autostartExists_());
}

bool SettingsDialog::LoadSettings() {
    // Flags and numbers stop the reading when missing; texts read as empty.
    auto flag = [this](std::string_view name, QCheckBox* box) {
        const std::optional<bool> value = store_.ReadFlag(name);
        if (value)
            box->setChecked(*value);
        return value.has_value();
    };
    auto text = [this](std::string_view name) {
        return FromUtf8(store_.ReadText(name).value_or(std::string()));
    };
    const bool complete = [&] {
        if (!flag(names::DefragmentMemory, cb3))
            return false;
        fe_k->setText(text(names::DefaultKey));
        if (!flag(names::RegENC, cb4) || !flag(names::RegPKY, cb5) || !flag(names::RegSIG, cb6) ||
            !flag(names::RegUUE, cb7) || !flag(names::Tip, cb_tip) ||
            !flag(names::Vector, vector) || !flag(names::cb_close, cb_close))
            return false;
        const std::optional<std::int32_t> hash = store_.ReadNumber(names::Hash);
        if (!hash)
            return false;
        SetHashNumber(*hash);
        const std::optional<std::int32_t> acs = store_.ReadNumber(names::ACS);
        if (!acs)
            return false;
        se1->setValue(*acs);
        const std::optional<QKeyCombination> alarm = ParseKeyCombination(text(names::Alarm));
        HotKey1->setKeySequence(alarm ? QKeySequence(*alarm) : QKeySequence());
        if (alarm)
            emit alarmHotKeyAdded(*alarm);
        fe1->setText(text(names::AlarmDir));
        return true;
    }();
    if (!complete) {
        ui_.Message(Utf8(tr("Программа запущена впервые! Запустите модуль настройки.")),
                    platform::MessageIcon::Information);
    }
    return complete;
}

void SettingsDialog::SaveSettings() {
    store_.WriteText(names::DefaultKey, Utf8(fe_k->text()));
    store_.WriteFlag(names::DefragmentMemory, cb3->isChecked());
    store_.WriteFlag(names::RegENC, cb4->isChecked());
    store_.WriteFlag(names::RegPKY, cb5->isChecked());
    store_.WriteFlag(names::RegSIG, cb6->isChecked());
    store_.WriteFlag(names::RegUUE, cb7->isChecked());
    store_.WriteFlag(names::Tip, cb_tip->isChecked());
    store_.WriteFlag(names::Vector, vector->isChecked());
    store_.WriteFlag(names::cb_close, cb_close->isChecked());
    if (const std::optional<int> hash = HashNumber())
        store_.WriteNumber(names::Hash, *hash);
    store_.WriteNumber(names::ACS, se1->value());
    store_.WriteText(names::Alarm, Utf8(AlarmText()));
    store_.WriteText(names::AlarmDir, Utf8(fe1->text()));
}

void SettingsDialog::done(int result) {
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        ui_.Message(e.what(), platform::MessageIcon::Error);
    }
    QDialog::done(result);
}

void SettingsDialog::ResetClick() {
    se1->setValue(30);
    fe_k->clear();
    rb5->setChecked(true);
}

void SettingsDialog::fe_kButtonClick() {
    const QString chosen = chooseKeyFile_ ? chooseKeyFile_() : QString();
    if (!chosen.isEmpty())
        fe_k->setText(QDir::toNativeSeparators(chosen));
}

void SettingsDialog::fe1ButtonClick() {
    const QString chosen = chooseFolder_ ? chooseFolder_() : QString();
    fe1->setText(chosen);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) {
        ui_.Beep();
        ui_.Message(Utf8(tr("Указанного каталога не существует!")), platform::MessageIcon::Warning);
        fe1->clear();
    }
}

void SettingsDialog::AddClick() {
    const QKeySequence sequence = HotKey1->keySequence();
    if (sequence.isEmpty() || KeyCombinationText(sequence[0]).isEmpty()) {
        ui_.Message(Utf8(tr("Клавиши не определены.")), platform::MessageIcon::Warning);
        return;
    }
    emit alarmHotKeyAdded(sequence[0]);
}

void SettingsDialog::cb_startClick() {
    if (!setAutostart_)
        return;
    try {
        setAutostart_(cb_start->isChecked());
    } catch (const std::exception& e) {
        // The box shows what is really on the disk, not what was wished.
        ui_.Message(e.what(), platform::MessageIcon::Error);
        if (autostartExists_)
            cb_start->setChecked(autostartExists_());
    }
}

void SettingsDialog::se1Change(int value) {
    QColor colour;
    if (value > 200)
        colour = Qt::red;
    else if (value > 100)
        colour = QColor(0x80, 0x00, 0x00);  // maroon
    else if (value > 50)
        colour = Qt::blue;
    else
        return;  // a lower value keeps the last colour
    QPalette pal = se1->palette();
    pal.setColor(QPalette::Text, colour);
    se1->setPalette(pal);
}

}  // namespace shell
}  // namespace vorn

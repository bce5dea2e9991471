/*
 * Shows failures in a frameless error dialog. Translate takes the failure's text, asks the
 * database function pkg_erro.mensagem_erro for the user's wording, shows it in the read-only memo
 * and runs the dialog modally. Messages containing CTB_ONLINE skip the dialog and instead record,
 * list and clear accounting inconsistencies. The raw text stays in sMensagemTecnica, so the
 * popup's copy item can put both texts on the clipboard. Lost-connection wordings must be fetched
 * beforehand with fetchLostConnectionMessages, because a dead session cannot answer the
 * translation query.
 */
#include "framework/U_Erro.h"

#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/Exception.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>

// Q_INIT_RESOURCE has to be invoked outside any namespace, hence this free function; it registers
// the erro resources holding the background and icon pixmaps the constructor loads.
static void initErroResources() { Q_INIT_RESOURCE(erro); }

namespace vx::framework {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QFont msSansSerif(bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);  // 8 points
    f.setBold(bold);
    return f;
}

// Because parts are joined with nothing between them, each part carries its own spacing: BEGIN
// plus two-space-indented statements become one string such as BEGIN  VOREX_FIS...;END;.
void runBlock(const QStringList& lines) {
    // The block is one line: its parts joined without separators.
    auto q = vx::data::newQuery({lines.join(QString())});
    q->execSQL();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* owner) : QDialog(owner) {
    initErroResources();
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFont(msSansSerif());

    Image1 = new QLabel(this);  // Qt parent ownership
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(QPixmap(QStringLiteral(":/vorex/erro/erro_fundo.png")));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Image2 = new QLabel(this);  // Qt parent ownership
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(QPixmap(QStringLiteral(":/vorex/erro/erro_icone.png")));
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1 = new QPlainTextEdit(this);  // Qt parent ownership
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, QColor(0, 0, 128));
    memo.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memo);
    // The stock edit menu is replaced: the request is routed to PopupMenu1 by the connect below,
    // mapped from viewport to screen coordinates.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);  // Qt parent ownership
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFont(msSansSerif(true));
    vx::ui::setCaptionColor(*SpeedButton1, QColor(Qt::darkBlue));

    PopupMenu1 = new QMenu(this);  // Qt parent ownership
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // A widget-scoped shortcut fires only in widgets the action has been added to, which is why
    // Memo1 gets it below.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);  // Enter closes while the memo has the focus

    auto& app = vx::data::moduleApplication();
    vx::ui::connectGuarded(app, SpeedButton1, &QToolButton::clicked, this, [this](bool) { SpeedButton1Click(); });
    vx::ui::connectGuarded(app, Fechar1, &QAction::triggered, this, [this](bool) { SpeedButton1Click(); });
    vx::ui::connectGuarded(app, Copiarinformaestcnicas1, &QAction::triggered, this,
                           [this](bool) { Copiarinformaestcnicas1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });
    Memo1->setPlainText(QString());  // one empty line
}

TF_Erro::~TF_Erro() = default;

QString TF_Erro::messageOf(const std::exception& E) {
    // Exceptions of the platform's own type give their message; any other falls back to what(),
    // decoded with the local 8-bit encoding.
    if (const auto* ex = dynamic_cast<const vx::Exception*>(&E)) return ex->message();
    return QString::fromLocal8Bit(E.what());
}

void TF_Erro::Translate(QObject* /*Sender*/, const std::exception& E) {
    const QString M = messageOf(E);
    // Case-sensitive substring test, so a lower-case ctb_online is shown as an ordinary error.
    if (M.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        recordInconsistencies();
        return;  // no dialog, M not kept
    }
    // Set before translating so that, when translation fails for a lost connection, the technical
    // text is still the raw message.
    sMensagemTecnica = M;
    try {
        translateMessage(M);
    } catch (const std::exception& failure) {
        // The server could not translate it (the connection may be what failed):
        // a lost connection's message was fetched beforehand; any other one still
        // comes, as it came and with why it stands untranslated.
        const QString lost = lostConnectionMessage(M);
        const QString why = messageOf(failure);
        if (!lost.isEmpty()) {
            Memo1->setPlainText(lost);
        } else {
            Memo1->setPlainText(M + QStringLiteral("\n\nA mensagem não pôde ser traduzida: ") + why);
            sMensagemTecnica = M + kCrLf + QStringLiteral("Falha na tradução: ") + why;
        }
    }
    // Centred on the primary screen's available area; with no screen the dialog keeps its current
    // position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Blocks until SpeedButton1Click calls done, from the OK button or from Enter in the memo.
    exec();
}

namespace {
// The raw message is bound as parameter :1 and the mensagem column of the result is returned;
// query failures propagate to the caller.
QString serverMessage(const QString& M) {
    auto q = vx::data::newQuery({QStringLiteral("select vorex.pkg_erro.mensagem_erro(:1) mensagem from dual")});
    q->paramByName(QStringLiteral("1")).setAsString(M);
    q->open();
    return q->fieldByName(QStringLiteral("mensagem")).asString();
}
}  // namespace

void TF_Erro::translateMessage(const QString& M) { Memo1->setPlainText(serverMessage(M)); }

void TF_Erro::fetchLostConnectionMessages() {
    // The failures as the data layer words them, so that the table's patterns match as they would then.
    static const char* const failures[][2] = {
        {"ORA-03113", "ORA-03113: end-of-file on communication channel"},
        {"ORA-03114", "ORA-03114: not connected to ORACLE"},
        {"ORA-03135", "ORA-03135: connection lost contact"},
    };
    // Results gather in a local list and replace the stored one only when all three queries
    // succeed, so a failure keeps the previous list.
    std::vector<LostConnectionMessage> fetched;
    for (const auto& [code, failure] : failures)
        fetched.push_back({QString::fromLatin1(code), serverMessage(QString::fromLatin1(failure))});
    lostConnectionMessages_ = std::move(fetched);
}

// The first entry whose code occurs in M wins. With an empty list, before any fetch, every message
// gets an empty result, which Translate treats as not a lost connection.
QString TF_Erro::lostConnectionMessage(const QString& M) const {
    for (const LostConnectionMessage& m : lostConnectionMessages_)
        if (M.contains(m.code)) return m.text;
    return {};
}

void TF_Erro::recordInconsistencies() {
    runBlock({QStringLiteral("BEGIN"), QStringLiteral("  VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
              QStringLiteral("END;")});
    // A guarded pointer turns null if the form is destroyed meanwhile, so clear skips deleteLater
    // instead of touching a freed object.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> form;
    // Whatever happens to the list, the inconsistencies are cleared afterwards.
    auto clear = [&form] {
        if (form) form->deleteLater();
        runBlock({QStringLiteral("BEGIN"), QStringLiteral("  VOREX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                  QStringLiteral("  DELETE VOREX_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")});
    };
    try {
        form = vx::data::moduleApplication().createForm<TF_ProcessarContabilizacaoInconsistencia>();
        // Closing before opening re-executes the select even if the query is already open.
        form->Q_Inconsistencia->close();
        form->Q_Inconsistencia->open();
        if (!form->Q_Inconsistencia->isEmpty()) form->exec();
    } catch (...) {
        clear();
        // The inconsistencies are cleared before the original exception is rethrown; if clear
        // itself throws, that exception takes its place.
        throw;
    }
    clear();
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

QString TF_Erro::memoText() const {
    const QString text = Memo1->toPlainText();
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A closing line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.constLast().isEmpty()) lines.removeLast();
    return lines.join(kCrLf) + kCrLf;
}

QString TF_Erro::technicalText() const {
    const QStringList entries{QStringLiteral("****** Mensagem Exibida ******"), memoText(), QString(),
                              QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    // memoText already ends with CR LF, so two blank lines separate the displayed section from the
    // technical one.
    for (const QString& e : entries) text += e + kCrLf;
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    const QString text = technicalText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard) clipboard->setText(text, QClipboard::Clipboard);
    // Reads the clipboard back and warns when it is missing or holds something other than the text
    // just set.
    if (!clipboard || clipboard->text(QClipboard::Clipboard) != text)
        vx::data::moduleApplication().message(
            vx::ui::MessageKind::Warning, vx::ui::Buttons::Ok,
            QStringLiteral("Não foi possível copiar as informações técnicas para a área de transferência."));
}

}  // namespace vx::framework

#pragma once
// The error dialog: every failure that escapes a screen of the module ends
// here. The server turns the raw message into the user's message, shown in
// this borderless dialog; the raw one is kept for "Copiar informações
// técnicas". A failure of the server's online accounting ("CTB_ONLINE")
// opens the accounting-inconsistency list instead.

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <exception>
#include <vector>

namespace vx::framework {

class TF_Erro : public QDialog {
public:
    explicit TF_Erro(QWidget* owner = nullptr);
    ~TF_Erro() override;

    QString sMensagemTecnica;  // the raw message of the last failure shown

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The application-wide handler. Its own failures are not caught.
    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The memo's whole text: every line ended by CR LF.
    QString memoText() const;
    // The clipboard text of the copy operation.
    QString technicalText() const;
    // The text of a failure as the dialog reads it.
    static QString messageOf(const std::exception& E);

    // Asks the server now for the messages of a lost connection (ORA-03113,
    // ORA-03114, ORA-03135): once the connection is gone the server cannot
    // translate them. Called while the module is attached to a live session.
    void fetchLostConnectionMessages();

private:
    struct LostConnectionMessage {
        QString code;  // "ORA-03113"
        QString text;  // as the message table words it
    };
    std::vector<LostConnectionMessage> lostConnectionMessages_;
    // The message fetched for a lost connection's failure; empty for any other.
    QString lostConnectionMessage(const QString& M) const;
    void translateMessage(const QString& M);
    void recordInconsistencies();
};

// The module-wide instance (created by the start-up block, freed by LibExit).
inline TF_Erro* F_Erro = nullptr;

}  // namespace vx::framework

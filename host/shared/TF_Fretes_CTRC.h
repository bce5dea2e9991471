#pragma once
// The host's freight-bill screen, as host and module share it. The host
// builds the screen and owns every component; the print exports receive the
// address of the host's variable that refers to it and only read and drive
// the components named here, during one print call.

#include "platform/db/Query.h"
#include "platform/dotmatrix/TRDprint.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataSource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QWidget>

class TF_Fretes_CTRC : public QWidget {
public:
    vx::db::Query* Q_Fretes = nullptr;           // the list of bills
    vx::ui::DataSource* DS_Fretes = nullptr;
    vx::ui::DBGrid* DBGrid1 = nullptr;           // multi-row selection
    vx::dotmatrix::TRDprint* RDprint1 = nullptr; // the print component the module drives
    vx::dotmatrix::TRDprint* RDprint = nullptr;  // a second component the module never touches
    vx::db::Query* Q_PropriedadeRural = nullptr; // one rural property, parameter "Propriedade"
    QCheckBox* cbPendentes = nullptr;
    QCheckBox* cbImpressos = nullptr;
    QCheckBox* cbCancelados = nullptr;
    vx::ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // company, key CODIGO_EMPRESA
    QDateEdit* AdrockDateTimeEdit1 = nullptr;    // first day of the period
    QDateEdit* AdrockDateTimeEdit2 = nullptr;    // last day of the period

    // The list refresh: the list re-queried with the screen's filter
    // (situations, company, period); run by the host and at the end of every print.
    void AtualizaLista() {
        Q_Fretes->close();
        auto situation = [](const QCheckBox* box, const char* code) {
            return box->isChecked() ? QString::fromLatin1(code) : QStringLiteral(" ");
        };
        Q_Fretes->paramByName(QStringLiteral("Pendentes")).setAsString(situation(cbPendentes, "P"));
        Q_Fretes->paramByName(QStringLiteral("Impressos")).setAsString(situation(cbImpressos, "I"));
        Q_Fretes->paramByName(QStringLiteral("Cancelados")).setAsString(situation(cbCancelados, "C"));
        Q_Fretes->paramByName(QStringLiteral("Empresa")).setAsFloat(DBLookupComboBox1->keyValue().toDouble());
        auto dateOf = [](const QDateEdit* e) {
            const QDate d = e->date();
            return vx::db::dateTimeFromParts(d.year(), d.month(), d.day());
        };
        Q_Fretes->paramByName(QStringLiteral("Data_Inicial")).setAsDateTime(dateOf(AdrockDateTimeEdit1));
        Q_Fretes->paramByName(QStringLiteral("Data_Final")).setAsDateTime(dateOf(AdrockDateTimeEdit2));
        Q_Fretes->open();
    }

protected:
    explicit TF_Fretes_CTRC(QWidget* parent = nullptr) : QWidget(parent) {}
};

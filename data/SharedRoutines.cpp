/*
 * Helpers shared by the screens. Each database helper builds its own Query through newQuery, opens
 * or executes it, reads one named column and lets the unique_ptr free it. The logo and
 * server-message lookups catch exceptions and fall back to null or the raw text. ProximoSequencial
 * checks its input before putting it into SQL and turns any failure into vx::Exception.
 * RegistroAlterado and ReorganizaToolBar do not query the database: one inspects a data set's
 * field state and the other lays out toolbar buttons.
 */
#include "data/SharedRoutines.h"

#include "platform/Exception.h"

#include <QRegularExpression>

namespace vx::data {

using vx::db::Query;

std::unique_ptr<Query> newQuery(const QStringList& lines, const QString& alias) {
    auto q = std::make_unique<Query>();
    q->setDatabaseName(alias);
    q->setSQL(lines);
    return q;
}

namespace {
// Blanks and control characters at both ends.
QString trimControls(const QString& s) {
    // Code points up to 32 (space and C0 controls) are stripped, so "\t SEQ \r\n" gives "SEQ" and
    // an all-blank string gives an empty one.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.mid(b, e - b);
}
}  // namespace

QString GetNomeEmpresa(double codigoEmpresa) {
    // A code of zero or below means every company, and no query is run.
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    auto q = newQuery({QStringLiteral("select RAZAO_SOCIAL NOME from VOREX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    q->open();
    // Every letter in capitals, accented ones too ("AGROPECUÁRIA"): a name
    // printed with its accented letters left small reads as a misprint.
    const QString name = q->fieldByName(QStringLiteral("NOME")).asString().toUpper();
    q->close();
    return name;
}

std::unique_ptr<QImage> GetLogotipoEmpresa() {
    try {
        auto q = newQuery({QStringLiteral("SELECT LOGOTIPO FROM VOREX_FIS.EMPRESA"),
                           QStringLiteral(" WHERE CODIGO_EMPRESA = VOREX.PKG_VOREX.GET_EMPRESA")});
        q->open();
        // A missing row, a null column or bytes no image format accepts all give null rather than
        // an error.
        if (q->isEmpty()) return nullptr;
        const vx::db::Field& logo = q->fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull()) return nullptr;
        const vx::db::Variant v = logo.value();
        // A binary column gives its raw bytes; any other kind is read through its text form.
        const std::string& bytes = v.kind() == vx::db::Variant::Kind::Binary ? v.bytes().data : v.text();
        auto image = std::make_unique<QImage>();
        // BMP and PNG both load; the format is told by the bytes.
        if (!image->loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
            return nullptr;
        return image;
    } catch (...) {
        return nullptr;  // no logo is no error
    }
}

int GetEmpresa() {
    auto q = newQuery({QStringLiteral("select VOREX.PKG_VOREX.Get_Empresa EMPRESA from dual")});
    q->open();
    // Selecting from dual yields a single row, so the field is read without an emptiness check.
    return static_cast<int>(q->fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

double ProximoSequencial(const QString& sequence) {
    // Surrounding blanks are dropped first, so " SEQ_X\n" is checked and used as "SEQ_X", and the
    // error text shows the trimmed name.
    const QString name = trimControls(sequence);
    // A sequence name cannot be bound; only a plain (optionally qualified)
    // identifier ever reaches the statement.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)?$"));
    const QString failure = QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!");
    // For example, "OWNER.SEQ_1" passes, while "1SEQ" or "SEQ; X" are rejected before any query is
    // made.
    if (!identifier.match(name).hasMatch()) throw vx::Exception(failure);
    try {
        auto q = newQuery({QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        q->open();
        return q->fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception&) {
        throw vx::Exception(failure);
    }
}

vx::db::DateTime GetDataServidor() {
    // SYSDATE is the database server's date and time; the quoted alias keeps the column name as
    // "Data".
    auto q = newQuery({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    q->open();
    const vx::db::DateTime now = q->fieldByName(QStringLiteral("Data")).asDateTime();
    q->close();
    return now;
}

bool RegistroAlterado(Query* d) {
    // A null, closed or empty data set counts as unchanged.
    if (!d || !d->active() || d->isEmpty()) return false;
    const vx::db::DataSetState state = d->state();
    for (int i = 0; i < d->fieldCount(); ++i) {
        const vx::db::Field& f = d->field(i);
        // Blob fields are judged only by their modified flag; their values are never compared.
        if (f.isBlob()) {
            if (f.modified()) return true;
            continue;
        }
        // In Edit, a field whose string form differs from its old value is a change; in Insert,
        // any non-null field is; in other states only blobs can report one.
        if (state == vx::db::DataSetState::Edit) {
            if (f.value().toString() != f.oldValue().toString()) return true;
        } else if (state == vx::db::DataSetState::Insert) {
            if (!f.isNull()) return true;
        }
    }
    return false;
}

void ReorganizaToolBar(vx::ui::ToolBar* toolBar) {
    const auto& controls = toolBar->controls();
    const int n = static_cast<int>(controls.size());
    int x = 0;
    // Tags 0 to n-1 are laid out left to right at a running x that keeps each y. For example,
    // visible widths 20 and 30 with tags 0 and 1 land at x=0 and x=20. Controls tagged n or above
    // are never moved.
    for (int t = 0; t < n; ++t) {
        for (vx::ui::ToolButton* c : controls) {
            if (c->tag() != t) continue;
            // Only the first control with this tag counts, visible or not.
            if (!c->isHidden()) {
                c->move(x, c->y());
                x += c->width();
            }
            break;
        }
    }
}

QString MensagemErroServidor(const QString& raw) {
    try {
        auto q = newQuery({QStringLiteral("select vorex.pkg_erro.mensagem_erro(:1) mensagem from dual")});
        q->paramByName(QStringLiteral("1")).setAsString(raw);
        q->open();
        const QString text = q->fieldByName(QStringLiteral("mensagem")).asString();
        // An empty answer from the server falls back to the raw text, as does any std::exception
        // raised on the way.
        return text.isEmpty() ? raw : text;
    } catch (const std::exception&) {
        return raw;
    }
}

}  // namespace vx::data

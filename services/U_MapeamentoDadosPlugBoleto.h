#pragma once
// The bank-slip field map: five ordered tables of (key, mapping record), built
// when the module loads and freed once when it unloads. Nothing in the module
// reads them; they serve a caller that turns a data row into the service's JSON.

#include "services/UDeDadosParaJSON.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vx::services {

// An ordered list of (key, record) pairs in insertion order; duplicate keys allowed.
// The table owns its records.
class MappingTable {
public:
    MappingTable() = default;
    MappingTable(const MappingTable&) = delete;
    MappingTable& operator=(const MappingTable&) = delete;
    ~MappingTable() { release(); }

    int count() const { return static_cast<int>(entries_.size()); }
    const QString& key(int index) const { return entries_.at(index).first; }
    const TDeDadosParaJSON& record(int index) const { return *entries_.at(index).second; }
    // The first entry with the key; -1 / null when there is none.
    int indexOf(QStringView key) const;
    const TDeDadosParaJSON* find(QStringView key) const;

    void append(const QString& key, std::unique_ptr<TDeDadosParaJSON> record);
    // Destroys the records from the first to the last, then forgets the entries.
    void release();

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> entries_;
};

// Makes the mapping records (tests count them through their own subclass).
using MappingFactory = std::function<std::unique_ptr<TDeDadosParaJSON>(const QString&, const QString&, TJSONTipoCampo)>;

// The five tables, built in the unit's order.
struct PlugBoletoTables {
    std::unique_ptr<MappingTable> MapeamentoTitulo;
    std::unique_ptr<MappingTable> MapeamentoTipoImpressao;
    std::unique_ptr<MappingTable> MapeamentoCedente;
    std::unique_ptr<MappingTable> MapeamentoConta;
    std::unique_ptr<MappingTable> MapeamentoConvenio;

    // Builds the five tables with their contents.
    static PlugBoletoTables build(const MappingFactory& factory = {});
    // Releases each table in the order above: its records, then the table.
    void release();
};

// The unit-level tables of the loaded module; null before the unit's
// initialisation and after its finalisation.
const MappingTable* MapeamentoTitulo();
const MappingTable* MapeamentoTipoImpressao();
const MappingTable* MapeamentoCedente();
const MappingTable* MapeamentoConta();
const MappingTable* MapeamentoConvenio();

}  // namespace vx::services

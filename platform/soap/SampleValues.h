#pragma once
// Sample values for a request: every field and parameter assigned a value of its
// type, records filled down their fields and arrays given one item, so that a
// reader of the sample sees the whole message. A record type is not nested
// inside itself, and a budget bounds the size of wide type graphs.

#include "platform/soap/Call.h"
#include "platform/soap/TypeInfo.h"
#include "platform/soap/Value.h"

#include <QSet>

namespace vx::soap {

class Record;

class SampleValues {
public:
    explicit SampleValues(int recordBudget = 150) : budget_(recordBudget) {}

    // A sample value of `type`; null for a record type that is already being filled above.
    Value sample(const TypeInfo& type, int flags = 0, const QString& ns = {});
    void fill(Record& record);
    void fill(Call& call);

private:
    int budget_;
    QSet<const TypeInfo*> path_;
};

}  // namespace vx::soap

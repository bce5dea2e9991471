#pragma once
// The subjects of the demo data, one step each, in the order
// generateDemoData runs them: each draws from the shared random stream, so
// the order is part of what a seed means. A step returns the keys that later
// steps refer to.

#include "dbserver/DemoContext.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace vx::dbserver::demo {

// An entity (customer, supplier, producer) that the freight bills name.
struct Entity {
    long long id = 0;
    std::string name;
    std::size_t city = 0;
    std::string address;   // street and number
    int ruralFlag = -1;    // -1: null
    std::vector<long long> properties;
};

// The entities by their rural flag: producers (1), businesses (0), businesses
// whose flag is null, and those flagged 2 (not rural either).
struct Parties {
    std::vector<Entity> producers;
    std::vector<Entity> businesses;
    std::vector<Entity> nullFlag;
    std::vector<Entity> flag2;
};

struct Employee {
    long long id = 0;
    std::string userName;  // empty for drivers
    std::string name;
};

// Representative codes of the sales force by agent type.
using AgentsByType = std::map<char, std::vector<int>>;

// DemoReferenceData.cpp: cities and postal codes, region groups, cargo
// natures, collection kinds; fills ctx.reference.
void addReferenceData(DemoContext& ctx);

// DemoCompanies.cpp: the three companies (the first with its logo) and the
// configuration row.
void addCompanies(DemoContext& ctx);
void addConfiguration(DemoContext& ctx);

// DemoStaff.cpp: the logins DEMO and CONSULTA and the office's users, with
// their employees and rights; the drivers.
std::vector<Employee> addOfficeUsers(DemoContext& ctx);
std::vector<Employee> addDrivers(DemoContext& ctx);

// DemoSalesForce.cpp: the representatives of every agent type.
AgentsByType addSalesForce(DemoContext& ctx);

// DemoSalesTeams.cpp: the hand-picked teams and, above scale 1, bulk ones.
void addSalesTeams(DemoContext& ctx, const AgentsByType& agents, const std::vector<Employee>& officeUsers);

// DemoEntities.cpp: producers with their rural properties, and businesses.
Parties addEntities(DemoContext& ctx);

// DemoCarriers.cpp: the carriers; their keys.
std::vector<long long> addCarriers(DemoContext& ctx);

// DemoFreightBills.cpp: freight bills with their invoices and receivables.
void addFreightBills(DemoContext& ctx, const Parties& parties, const std::vector<Employee>& drivers,
                     const std::vector<long long>& carriers);

// DemoAccounting.cpp: accounting inconsistencies waiting for their users.
void addPendingInconsistencies(DemoContext& ctx);

}  // namespace vx::dbserver::demo

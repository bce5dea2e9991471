#pragma once
// Two demo actions of the host's menu "Demonstração" that make the server
// refuse a write on the shared session, so that a user sees how the module
// reports failures: a plain server error (a sales team whose code exists),
// translated into the user's message by the module's error dialog, and a
// refusal of the online accounting ("CTB_ONLINE"), which lists the recorded
// inconsistencies instead.
//
// The failures go to the application-wide handler of the user interface,
// which the module installs when it attaches (DBSync); without one they
// propagate to the caller.

namespace vx::host {

// A new sales team with the code of an existing one: ORA-00001.
void provokeServerError();
// A ledger posting without accounts after the posting found inconsistencies.
void provokeOnlineAccountingFailure();

}  // namespace vx::host

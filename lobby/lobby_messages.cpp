#include "core/controller/functions_script.h"

namespace okey {

// The server's messages about the rooms, the table list and joining or opening a table.
void FunctionsScript::wireLobbyMessages() {
    Commands& c = m_commands;
    c.on("ioo", [this](const json::Value& msg) { roomPlayerCounts(msg); });
    c.on("gamelist", [this](const json::Value& msg) { tableList(msg); });
    c.onCom("cr", [this](const json::Value& msg) { tableCreated(msg); });
    c.onCom("jg", [this](const json::Value& msg) { joinAccepted(msg); });
    c.onCom("hf", [this](const json::Value& msg) { stakeRefused(msg); });
    c.onCom("lk", [this](const json::Value& msg) { handRunningRefused(msg); });
}

}  // namespace okey

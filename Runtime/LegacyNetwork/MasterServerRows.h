// The rows the master server keeps: the eight-cell row a host registers with, and the host records
// read from the rows of a host list answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabase.h"

// What a host list row says of a running host.
struct HostRecord
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// What the registration row is built from, before the host's own seat is counted.
struct HostRegistration
{
    bool useNat = false;
    std::string gameName;
    int playerCount = 0;
    int playerLimit = 0;
    bool dedicatedServer = false;
    bool passwordProtected = false;
    int port = 0;
    std::string comment;
};

constexpr size_t kRegistrationCellCount = 8;
// Each local address sits zero-filled in a block of this size in the IP cell.
constexpr size_t kIPBlockSize = 16;
// The most rows of a host list answer that are read.
constexpr size_t kDefaultMaxHostListRows = NetKit::kDefaultMaxDatabaseRows;

// Fills the row (eight cells once built) from the host's state and its interface addresses; false
// when the row already says the same and is left alone.
bool BuildRegistrationRow(const HostRegistration& host, std::vector<NetKit::DatabaseUpdateCell>& row);

// Reads a query answer (the bytes after identifier 78) into host records of the game type; the
// records are replaced. False when the table does not decode (no records then).
bool ReadHostListAnswer(const uint8_t* data, size_t length, const std::string& gameType, std::vector<HostRecord>& hosts,
    size_t maxRows = kDefaultMaxHostListRows);

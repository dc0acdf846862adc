// Sequences of the recording front end's calls, as data a test holds the
// recorder's log against, and the parts that several paths share.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

using RecordedCalls = std::vector<std::string>;

// The parts one after the other.
RecordedCalls Joined(std::initializer_list<RecordedCalls> parts);

// One call a line, for a failure message.
std::string DescribeCalls(const RecordedCalls& calls);

// Loading and unloading fx_current with its load reply "ready", as inside
// a script: without the "run ended" that ends an outermost run.
RecordedCalls FixtureLoadCalls();
RecordedCalls FixtureUnloadCalls();

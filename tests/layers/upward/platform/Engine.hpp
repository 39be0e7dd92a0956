#pragma once

// The engine reaching up into a game folder.
#include "match/GameManager.hpp"

#pragma once

// Allowed by the layers (both are game folders), but a circle with the match.
#include "match/GameManager.hpp"

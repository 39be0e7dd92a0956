#pragma once

#include "platform/Engine.hpp"
#include "stats/Stats.hpp"

/*
 * Pairs each scene name with the function that builds that scene, and returns the pairs together
 * with the name of the scene to start in.
 */
#include "content/Scenes.hpp"

#include "match/SceneNames.hpp"

namespace content {

// The table holds function pointers, so nothing is built by making it.
platform::SceneTable Scenes() {
    return {kFirstScene,
            {
                {kFirstScene, BuildSplash},
                {rps::scene::kMenu, BuildMenu},
                {rps::scene::kPlayerOneTurn, BuildPlayerOneTurn},
                {rps::scene::kPlayerTwoTurn, BuildPlayerTwoTurn},
                {rps::scene::kResult, BuildResultScene},
                {rps::scene::kStats, BuildStats},
                {rps::scene::kCredits, BuildCredits},
                {rps::scene::kOnline, BuildOnline},
                {rps::scene::kSettings, BuildSettings},
            }};
}

} // namespace content

/*
 * Derives the hint's visibility afresh in each hook, and switches the object only when the answer
 * changes.
 */
#include "screens/SpeedUpHint.hpp"

#include "platform/Engine.hpp"

namespace rps {

void SpeedUpHint::Follow() {
    const bool used = engine().preferences().GetFloat(kUsedKey) != 0;
    const bool show = !used && !waitFor->object().activeSelf();
    if (hint->object().activeSelf() != show) {
        hint->object().SetActive(show);
    }
}

} // namespace rps

#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/format/utf8.h"
#include "platform/scene/input_field.h"

namespace okey {

using namespace scene_access;

namespace {

// Counted in letters: a Turkish letter is two bytes but one letter of the name.
constexpr std::size_t kShortestName = 3;

}  // namespace

void FunctionsScript::showNameChange() {
    setShown(m_state.NameCContent, true);
}

void FunctionsScript::sendNewName() {
    const NodeHandle input = childOf(m_state.NameCContent, 0);
    InputField* field = input ? input->get<InputField>() : nullptr;
    if (!field) return;
    const std::string& name = field->text();
    if (fmt::utf8Length(name) < kShortestName) {
        ToastBox("Girdiğiniz isim en az 3 karakter olmalıdır.");
        return;
    }
    m_connection.send(wire::nameChange(name));
}

}  // namespace okey

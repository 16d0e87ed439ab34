#include "FuzzInput.h"

#include <ModFeedback/ModFeedbackJSON.h>
#include <ModFeedback/ModFeedbackModels.h>

namespace {

template<typename Record>
void decode(const QJsonObject &object)
{
    try {
        Record::fromJson(object);
    } catch (const ModFeedbackDecodingError &) {
    }
}

} // namespace

// The feedback answers of the backend: a body the records do not take is refused with the decoding error, never a
// crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QJsonObject object;
    try {
        object = ModFeedbackJSON::parseObject(FuzzInput::bytes(data, size));
    } catch (const ModFeedbackDecodingError &) {
        return 0;
    }
    decode<ModFeedbackPage>(object);
    decode<ModFeedbackDetail>(object);
    decode<ModFeedbackCreated>(object);
    decode<ModFeedbackMessage>(object);
    return 0;
}

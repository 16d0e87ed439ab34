#pragma once

// Who waits on the quit road. The user's own quit can be taken back and tried again; a termination signal or the
// session's end has nobody to answer a question, so its road asks none and ends whatever it meets.
enum class BerthixTerminationRequest {
    user,
    unattended,
};

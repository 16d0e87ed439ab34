#pragma once

// How urgent the jobs of a serial lane are; the lane's threads run at the matching priority. Never persisted.
enum class QZAppWorkQuality {
    utility,
    userInitiated,
};

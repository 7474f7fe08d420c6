/*
 * Picks a DbError's description language when it is read, through a process-wide function pointer:
 * with none set, or when it answers false, the Italian text is given.
 */
#include "data/dberror.h"

#include <atomic>

namespace data {

namespace {
std::atomic<bool (*)()> englishQuestion{nullptr};
}  // namespace

const QString& DbError::description() const {
    bool (*english)() = englishQuestion.load(std::memory_order_relaxed);
    return english && english() ? english_ : italian_;
}

void setEnglishQuestion(bool (*english)()) {
    englishQuestion.store(english, std::memory_order_relaxed);
}

}  // namespace data

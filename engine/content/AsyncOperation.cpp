/*
 * Defines the constructor and destructor where ObjectBuilder is complete, as deleting it through
 * unique_ptr requires.
 */
#include "engine/content/AsyncOperation.h"

#include "engine/content/ObjectBuilder.h"

namespace engine {

AsyncOperation::AsyncOperation() = default;
AsyncOperation::~AsyncOperation() = default;

}  // namespace engine

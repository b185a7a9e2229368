#pragma once
/// Where a collision algorithm of ours is made: in the dispatcher's pool when it fits the pool's slots, which
/// are of one size whatever is asked for, else on the heap, which the dispatcher also frees.
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedAllocator.h>

#include <new>
#include <utility>

namespace eng {

template <class T, class... Args>
btCollisionAlgorithm* makePooledAlgorithm(btCollisionAlgorithmConstructionInfo& ci, int poolElementSize,
                                          Args&&... args) {
    void* memory = static_cast<int>(sizeof(T)) <= poolElementSize ? ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(T))
                                                                   : btAlignedAlloc(sizeof(T), 16);
    return new (memory) T(ci, std::forward<Args>(args)...);
}

}  // namespace eng

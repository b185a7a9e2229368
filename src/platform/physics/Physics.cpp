// The static facade over the active scene's physics world (made on first use).
#include "platform/physics/Physics.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace eng {

namespace {
// Forwards each static call to the physics world of whichever scene is active at that moment. The
// world is looked up anew per call and no reference is kept, so after a scene change the next
// query or gravity setting reaches the new scene's world. Results, ordering and argument checks
// are the world's own; nothing is filtered or converted on the way.
PhysicsWorld& active() { return Engine::current().activeScene().system<PhysicsWorld>(); }
}  // namespace

Vector3 Physics::gravity() { return active().gravity(); }
void Physics::setGravity(Vector3 g) { active().setGravity(g); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return active().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The world's ray query needs somewhere to write its hit; this one is dropped on return, so
    // the caller learns only whether something was met.
    RaycastHit hit;
    return active().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

// Takes no trigger choice, unlike Raycast, so a caller that must meet trigger colliders has to use
// Raycast.
bool Physics::RaycastNear(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return active().RaycastNear(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    return active().RaycastAll(origin, direction, maxDistance, layerMask, triggers, ignore);
}

std::vector<std::vector<RaycastHit>> Physics::RaycastFan(Vector3 origin, std::span<const Vector3> directions,
                                                        std::span<const float> maxDistances, int layerMask,
                                                        QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    return active().RaycastFan(origin, directions, maxDistances, layerMask, triggers, ignore);
}

// The result goes into the caller's `out`, so the caller must keep it alive and unshared during
// the call.
void Physics::RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<const float> maxDistances,
                         std::vector<std::vector<RaycastHit>>& out, int layerMask, QueryTriggerInteraction triggers,
                         const Rigidbody* ignore) {
    active().RaycastFan(origin, directions, maxDistances, out, layerMask, triggers, ignore);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return active().OverlapSphere(center, radius, layerMask, triggers);
}

}  // namespace eng

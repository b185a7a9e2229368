#pragma once
/// Scene queries and settings of the active scene's physics world, as game code calls them.
#include <span>
#include <vector>

#include "platform/math/Mathf.hpp"
#include "platform/physics/RaycastHit.hpp"

namespace eng {

class Collider;

/// Whether a query meets trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

class Physics {
public:
    /// Every layer.
    static constexpr int AllLayers = ~0;
    /// Every layer but 2 ("Ignore Raycast").
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    static Vector3 gravity();
    static void setGravity(Vector3 g);

    /// Nearest hit along the ray within `maxDistance` on the layers of `layerMask`; triggers are ignored.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// Raycast for rays cast again and again round the same places (what follows the ground casts a few every
    /// frame): the static scenery round a ray is kept for the next rays near it, and the world is not walked
    /// again. The same nearest hit as Raycast; only between colliders hit at exactly the same distance may it
    /// name the other one.
    static bool RaycastNear(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                            int layerMask = DefaultRaycastLayers);
    /// Every hit along the ray, nearest first; none on the colliders of `ignore` (a ray cast from inside a
    /// body need not meet the body itself).
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                                              const Rigidbody* ignore = nullptr);
    /// RaycastAll for several rays from one origin: ray i runs along `directions[i]` for `maxDistances[i]`
    /// and its hits are entry i, exactly as RaycastAll would list them. The fan looks the world up once
    /// for all its rays, which is cheaper than one look-up per ray when the rays stay close together; a fan
    /// cast from a body (`ignore`: a car's sensors) that ignores triggers also keeps the scenery around the
    /// body from one cast to the next.
    static std::vector<std::vector<RaycastHit>> RaycastFan(Vector3 origin, std::span<const Vector3> directions,
                                                           std::span<const float> maxDistances,
                                                           int layerMask = DefaultRaycastLayers,
                                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                                                           const Rigidbody* ignore = nullptr);
    /// RaycastFan into `out`, reusing the storage it already holds: a caller that casts its fan every step
    /// keeps `out` and allocates nothing once it has grown.
    static void RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<const float> maxDistances,
                           std::vector<std::vector<RaycastHit>>& out, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                           const Rigidbody* ignore = nullptr);
    /// Colliders that touch or lie inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
};

}  // namespace eng

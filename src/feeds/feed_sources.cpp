/*
 * Answers with fixed empty results: no menu sources, port 0 and an empty label.
 */
#include "feeds/feed_sources.h"

#include "view_models/main_view_model.h"

namespace kiymet {

QList<FeedSource> menuSources(const MainViewModel &) { return {}; }
qint64 startingTickPort(const MainViewModel &) { return 0; }
QString sourceLabel(qint64) { return {}; }

} // namespace kiymet

#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <limits>

namespace {

void OnRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->Released();
}
const wl_buffer_listener kBufferListener{OnRelease};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height) {
  if (width <= 0 || height <= 0 || width > std::numeric_limits<int32_t>::max() / 4 / height)
    return nullptr;
  const int stride = width * 4;
  const size_t bytes = size_t(stride) * size_t(height);
  const int fd = memfd_create("quorix-frame", MFD_CLOEXEC);
  if (fd < 0)
    return nullptr;
  void* data = MAP_FAILED;
  if (ftruncate(fd, off_t(bytes)) == 0)
    data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<ShmBuffer> buffer(new ShmBuffer);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(bytes));
  buffer->handle_ =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  buffer->pixels_ = static_cast<uint32_t*>(data);
  buffer->bytes_ = bytes;
  buffer->width_ = width;
  buffer->height_ = height;
  wl_buffer_add_listener(buffer->handle_, &kBufferListener, buffer.get());
  return buffer;
}

ShmBuffer::~ShmBuffer() {
  if (handle_)
    wl_buffer_destroy(handle_);
  if (pixels_)
    munmap(pixels_, bytes_);
}

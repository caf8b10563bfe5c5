/* A tag declared inside one aggregate and used by a member of another. */
struct st_y {
    union un_b {
        unsigned char BYTE;
        struct {
            unsigned char EN :1;
            unsigned char    :7;
        } BIT;
    } Q;
    unsigned char R;
};
struct st_z {
    unsigned short X;
    union un_b S;
    unsigned char T;
};
#define Y (*(volatile struct st_y *)0xFFFFD000)
#define Z (*(volatile struct st_z *)0xFFFFD010)
